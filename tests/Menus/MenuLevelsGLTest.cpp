// The menus as the game ships them, loaded into the pause space: the pause menu's Resume and Main menu let
// the game and the sounds the pause held go on; the options' volume sliders are the sound buses' volumes,
// both ways (a drag sets the bus, a bus set elsewhere moves the bar), and their Back leads to the pause menu
// only while a game runs.
#include "WidgetFixture.h"

#include "Audio/AudioMgr.h"
#include "Core/LevelMgr.h"
#include "Core/ObjectMgr.h"
#include "Menus/Slider.h"

#include <string>

namespace {

class MenuLevelsGLTest : public WidgetFixture {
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
    static bool bus_paused(const char* path) {
        Snd::Studio::Bus bus;
        bool paused = false;
        AudioMgr::get_instance().get_studio_system().getBus(path, &bus);
        bus.getPaused(&paused);
        return paused;
    }
    static bool event_paused(const char* path) {
        bool paused = false;
        Snd::Studio::EventInstance* instance = AudioMgr::get_instance().find_event(path);
        EXPECT_TRUE(instance) << path;
        if (instance) {
            instance->getPaused(&paused);
        }
        return paused;
    }
};

TEST_F(MenuLevelsGLTest, ResumeAndMainMenuLetTheGameAndItsSoundsGoOn) {
    struct ButtonCase {
        const char* button;
        float y;
        bool mainMenu;   // the game space is asked for the main menu
    };
    const ButtonCase cases[] = {{"Resume", 0.0f, false}, {"MainMenu", -22.0f, true}};
    Engine& engine = Engine::get_instance();
    AudioMgr& audio = AudioMgr::get_instance();
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.button);
        LogCapture captured;
        // As Escape leaves the game: paused, with its music bus and ambience.
        engine.m_gameSpace.unload_level();
        engine.m_gameSpace.set_paused(true);
        audio.set_bus_paused("Music", true);
        audio.set_event_paused("event:/Misc/Ambience", true);
        load("PauseLevel");
        click({0.0f, c.y});
        frame();
        EXPECT_FALSE(engine.m_gameSpace.is_paused());
        EXPECT_TRUE(m_space.get_object_mgr()->get_objects().empty());
        EXPECT_FALSE(bus_paused("bus:/Music"));
        EXPECT_FALSE(event_paused("event:/Misc/Ambience"));
        LevelMgr& gameLevels = *engine.m_gameSpace.get_level_mgr();
        EXPECT_EQ(gameLevels.is_pending(), c.mainMenu);
        engine.m_gameSpace.update(1.0f / 60.0f);   // serves the request
        EXPECT_EQ(gameLevels.get_current_level() == "MainMenu", c.mainMenu);
        for (const std::string& line : captured.lines(LOG_LEVEL_ERROR)) {
            ADD_FAILURE() << line;
        }
        engine.m_gameSpace.shutdown();
        engine.m_gameSpace.unload_level();
    }
}

TEST_F(MenuLevelsGLTest, VolumeSlidersAreTheBusVolumes) {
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

TEST_F(MenuLevelsGLTest, BackLeadsToThePauseMenuOnlyWithAPlayer) {
    // Escape on the key bindings reached from the main menu opens "OptionsMenu" with no game below it.
    Engine& engine = Engine::get_instance();
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player ? "a game runs" : "over the main menu");
        if (player) {
            engine.m_gameSpace.get_object_mgr()->add_object(true, std::make_shared<Object>("Player"));
        }
        engine.m_gameSpace.set_paused(true);
        engine.m_hudSpace.set_paused(true);
        load("OptionsMenu");
        click({0.0f, -36.0f});
        frame();
        if (player) {
            EXPECT_EQ(m_space.get_level_mgr()->get_current_level(), "PauseLevel");
            EXPECT_TRUE(engine.m_gameSpace.is_paused());
        } else {
            EXPECT_TRUE(m_space.get_object_mgr()->get_objects().empty());
            EXPECT_FALSE(engine.m_gameSpace.is_paused());
            EXPECT_FALSE(engine.m_hudSpace.is_paused());
        }
        engine.m_gameSpace.shutdown();
        m_space.shutdown();
    }
    engine.m_gameSpace.set_paused(false);
    engine.m_hudSpace.set_paused(false);
}

} // namespace
