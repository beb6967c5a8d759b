// The options menus as the game ships them, loaded into the pause space: their volume sliders are the sound
// buses' volumes, both ways (a drag sets the bus, a bus set elsewhere moves the bar).
#include "WidgetFixture.h"

#include "Audio/AudioMgr.h"
#include "Core/LevelMgr.h"
#include "Input/Slider.h"

#include <string>

namespace {

class OptionsMenuGLTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        AudioMgr& audio = AudioMgr::get_instance();
        audio.reset();
        audio.parseGUID();
    }
    void TearDown() override {
        WidgetFixture::TearDown();
        AudioMgr::get_instance().reset();
    }

    // The level, loaded and past the update in which its scripts start.
    void load(const std::string& level) {
        m_space.get_level_mgr()->load(true, level);
        frame();
        frame();
    }
    Slider& slider(const std::string& name) const {
        const std::shared_ptr<Object> object = m_space.get_object_mgr()->find_by_name(name);
        EXPECT_TRUE(object) << name;
        return *object->get_component<Slider>();
    }
};

TEST_F(OptionsMenuGLTest, VolumeSlidersAreTheBusVolumes) {
    struct VolumeCase {
        const char* level;
        const char* slider;
        const char* bus;
        float y;   // the bar's height on the screen; 32 units wide, centred at x = 20
    };
    const VolumeCase cases[] = {
        {"OptionsMenu", "MusicSlider", "Music", 3.0f},
        {"OptionsMenu", "SFXSlider", "SFX", -6.0f},
        {"OptionsMenuFromMainMenu", "MusicSlider", "Music", 3.0f},
        {"OptionsMenuFromMainMenu", "SFXSlider", "SFX", -6.0f},
    };
    AudioMgr& audio = AudioMgr::get_instance();
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.slider);
        LogCapture captured;
        audio.set_bus_volume("Music", 1.0f);
        audio.set_bus_volume("SFX", 1.0f);
        load(c.level);
        Slider& bar = slider(c.slider);
        EXPECT_FLOAT_EQ(bar.get_pos(), 1.0f);
        // A press a quarter along starts the drag there; the bus follows the cursor, the other bus stays.
        cursor_at({12.0f, c.y});
        mouse(true);
        frame();
        EXPECT_FLOAT_EQ(audio.get_bus_volume(c.bus), 0.25f);
        EXPECT_FLOAT_EQ(audio.get_bus_volume(std::string(c.bus) == "Music" ? "SFX" : "Music"), 1.0f);
        cursor_at({28.0f, c.y + 5.0f});   // off the bar: the drag goes on
        frame();
        EXPECT_FLOAT_EQ(audio.get_bus_volume(c.bus), 0.75f);
        EXPECT_FLOAT_EQ(bar.get_knob().get_position().x, 0.25f);
        mouse(false);
        frame();
        frame();
        EXPECT_FALSE(bar.is_dragging());
        // The bus changed elsewhere (a script, the console): the bar shows it at the next update.
        audio.set_bus_volume(c.bus, 0.4f);
        frame();
        EXPECT_FLOAT_EQ(bar.get_pos(), 0.4f);
        for (const std::string& line : captured.lines(LOG_LEVEL_ERROR)) {
            ADD_FAILURE() << line;
        }
    }
}

} // namespace
