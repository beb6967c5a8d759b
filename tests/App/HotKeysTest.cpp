// The engine's hot keys: which key timelines ask for a fullscreen toggle or an Escape, the pause menu's
// answer to Escape for every case, and that answer carried out on real spaces.
#include "App/HotKeys.h"

#include "Audio/AudioMgr.h"
#include "../Input/FakeInputDevice.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Input/InputMgr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// GoogleTest finds this by argument-dependent lookup in the namespace of EscapeEffect, so it has
// to stay outside the unnamed namespace below. Opening the pause menu prints as game=on hud=-
// audio=on pause="PauseLevel".
void PrintTo(const EscapeEffect& e, std::ostream* os) {
    // An empty optional prints as "-", which keeps "leave it alone" apart from "switch it off".
    const auto flag = [os](const char* name, const std::optional<bool>& value) {
        *os << name << "=" << (value ? (*value ? "on" : "off") : "-") << " ";
    };
    flag("game", e.m_gamePaused);
    flag("hud", e.m_hudPaused);
    flag("audio", e.m_audioPaused);
    *os << "pause=" << (e.m_pauseLevel ? "\"" + *e.m_pauseLevel + "\"" : std::string("-"));
}

namespace {

constexpr int ESCAPE = 256;
constexpr int ENTER = 257;
constexpr int F11 = 300;
constexpr int LEFT_ALT = 342;
constexpr int RIGHT_ALT = 346;
constexpr int PRESS = 1;
constexpr int RELEASE = 0;

// The input singleton with a fake window and no script hooks; everything as it was afterwards.
class HotKeyInputTest : public testing::Test {
protected:
    void SetUp() override {
        m_savedHooks = m_input.get_hooks();
        // The hooks are saved first, since this overwrites them in the singleton itself.
        m_input.get_hooks() = InputHooks();
        m_input.reset();
        m_input.set_device(std::make_unique<FakeInputDevice>(m_down));
    }
    void TearDown() override {
        m_input.reset();
        // The fake device was built on m_down, a member of this fixture, so it is taken out of the
        // singleton before the fixture goes.
        m_input.set_device(nullptr);
        m_input.get_hooks() = m_savedHooks;
    }

    // Keeps the two sources of key state in step: the set of keys held down, given to the fake
    // device, and the event sent to the callback. The set changes first, so it already agrees when
    // the callback runs.
    void key(int code, int action) {
        if (action == RELEASE) {
            m_down.erase(code);
        } else {
            m_down.insert(code);
        }
        // The last argument, the modifier bits, is always 0, so Alt+Enter has to be recognised
        // from the Alt key's own events.
        InputMgr::_key_callback(nullptr, code, 0, action, 0);
    }

    InputMgr& m_input = InputMgr::get_instance();
    InputHooks m_savedHooks;
    std::set<int> m_down;
};

struct Raw {
    int code;
    int action;
};
// One frame: the window's key events, whether a text field holds the keyboard, and what the hot keys see
// before the states advance.
struct Frame {
    std::vector<Raw> events;
    bool toggle;
    bool escape;
    // Most cases leave this out and get false. The lock lasts for one frame, as the loop below
    // lifts it after each update.
    bool disabled = false;
};
struct TimelineCase {
    const char* name;
    std::vector<Frame> frames;
};

TEST_F(HotKeyInputTest, KeyTimelines) {
    // Alt+Enter counts only if Alt went down in an earlier frame and Enter is new in this one.
    // Pressed together, they ask for nothing, and nothing in the next frame either, when neither
    // press is new. F11 pressed and released within one frame still toggles, though it is no
    // longer down when the question is asked.
    const TimelineCase cases[] = {
        {"left Alt held since an earlier frame, then Enter",
         {{{{LEFT_ALT, PRESS}}, false, false}, {{{ENTER, PRESS}}, true, false}, {{}, false, false}}},
        {"right Alt held since an earlier frame, then Enter",
         {{{{RIGHT_ALT, PRESS}}, false, false}, {{{ENTER, PRESS}}, true, false}}},
        {"Alt and Enter pressed in the same frame", {{{{LEFT_ALT, PRESS}, {ENTER, PRESS}}, false, false},
                                                     {{}, false, false}}},
        {"Enter held, then Alt", {{{{ENTER, PRESS}}, false, false}, {{{LEFT_ALT, PRESS}}, false, false},
                                  {{}, false, false}}},
        {"Alt released before Enter", {{{{LEFT_ALT, PRESS}}, false, false}, {{{LEFT_ALT, RELEASE}}, false, false},
                                       {{{ENTER, PRESS}}, false, false}}},
        {"Enter alone", {{{{ENTER, PRESS}}, false, false}}},
        {"F11 alone, once per press", {{{{F11, PRESS}}, true, false}, {{}, false, false},
                                       {{{F11, RELEASE}}, false, false}, {{}, false, false},
                                       {{{F11, PRESS}}, true, false}}},
        {"F11 tapped within one frame", {{{{F11, PRESS}, {F11, RELEASE}}, true, false}, {{}, false, false}}},
        {"Escape, once per press", {{{{ESCAPE, PRESS}}, false, true}, {{}, false, false}}},
        {"Escape with F11 in one frame", {{{{ESCAPE, PRESS}, {F11, PRESS}}, true, true}}},
        {"a text field holds the keyboard",
         {{{{LEFT_ALT, PRESS}}, false, false},
          {{{ENTER, PRESS}}, false, false, true},
          {{{F11, PRESS}}, false, false, true},
          {{{ESCAPE, PRESS}}, false, false, true}}},
        {"a key pressed before the lock is seen once it lifts",
         {{{{F11, PRESS}}, false, false, true}, {{}, true, false}}},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases end with keys still down, which would look held at the start of the next
        // one.
        m_input.reset();
        m_down.clear();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Frame& frame = c.frames[i];
            for (const Raw& raw : frame.events) {
                key(raw.code, raw.action);
            }
            if (frame.disabled) {
                m_input.disable();
            }
            // Both questions are put to the same state, and Escape with F11 expects yes twice, so
            // answering one must not use up the other's press.
            EXPECT_EQ(HotKeys::wants_fullscreen_toggle(m_input), frame.toggle);
            EXPECT_EQ(HotKeys::wants_escape(m_input), frame.escape);
            // The states advance while the lock is still on, and only then is it lifted. In the
            // last case F11 must come through this update as a new press, to be seen in the next
            // frame; enabling first would let the update age it to a held key.
            m_input.update();
            m_input.enable();
        }
    }
}

TEST(HotKeysTest, EscapeTable) {
    // Every field is empty here, meaning no change. For m_pauseLevel that differs from "", which
    // asks for the current menu to be unloaded.
    const EscapeEffect nothing;
    const EscapeEffect openPause{.m_gamePaused = true, .m_pauseLevel = "PauseLevel", .m_audioPaused = true};
    const EscapeEffect closePause{.m_gamePaused = false, .m_pauseLevel = "", .m_audioPaused = false};
    const EscapeEffect backToPause{.m_pauseLevel = "PauseLevel"};
    // The audio field stays empty: leaving the options without a player resumes the game and the
    // HUD but does not touch the sound.
    const EscapeEffect leaveOptions{.m_gamePaused = false, .m_hudPaused = false, .m_pauseLevel = ""};
    const EscapeEffect backToOptions{.m_pauseLevel = "OptionsMenu"};
    // The player decides as much as the level does: from "KeybindingSettings", Escape steps back
    // to "PauseLevel" with a player and to "OptionsMenu" without one. A name that is no known menu
    // opens the pause menu when there is a player and does nothing otherwise.
    const struct {
        bool player;
        const char* level;
        const EscapeEffect& effect;
    } cases[] = {
        {true, "PauseLevel", closePause},
        {true, "OptionsMenu", backToPause},
        {true, "KeybindingSettings", backToPause},
        {true, "", openPause},
        {true, "Level1", openPause},
        {true, "OptionsMenuFromMainMenu", openPause},
        {true, "pauselevel", openPause},   // names match exactly
        {false, "OptionsMenu", leaveOptions},
        {false, "OptionsMenuFromMainMenu", leaveOptions},
        {false, "KeybindingSettings", backToOptions},
        {false, "PauseLevel", nothing},
        {false, "", nothing},
        {false, "optionsmenu", nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.player ? "player, " : "no player, ") + "\"" + c.level + "\"");
        EXPECT_EQ(HotKeys::decide_escape(c.player, c.level), c.effect);
    }
}

// Four spaces reading empty menu levels from a private data folder, and the game's audio.
class EscapeSpacesTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_data.path() / "Levels");
        for (const char* level : {"PauseLevel", "OptionsMenu", "KeybindingSettings", "Level1"}) {
            // An empty array is a level without objects, so a menu can become the current one
            // without any of its real content.
            write_file(m_data.path() / "Levels" / (std::string(level) + ".json"), "[]");
        }
        LevelMgr::set_data_folder(m_data.path().string());
        // The game's own banks: pausing reaches their bus "Music" and the ambience without an error.
        AudioMgr::get_instance().parseGUID();
    }
    // The data folder is a static setting and would go on pointing at this test's private folder
    // in later tests.
    void TearDown() override { LevelMgr::set_data_folder("Data"); }

    // The pause space as it stands after `level` was loaded into it.
    void show_menu(const std::string& level) {
        // This only places the request; the level becomes current in the update that follows,
        // which runs with a time step of 0.
        m_pause.get_level_mgr()->load(true, level);
        m_pause.update(0.0f);
    }
    void press_escape() {
        HotKeys::escape(m_game, m_hud, m_pause);
        m_pause.update(0.0f);   // the next frame serves the request before the hot keys run again
    }
    const std::string& menu() const { return m_pause.get_level_mgr()->get_current_level(); }

    // Declared first, the log capture is in place before the spaces are built and before SetUp
    // loads the banks, and it is destroyed last.
    LogCapture m_log;
    TempFolder m_data;
    Space m_game{"Game"};
    Space m_hud{"HUD"};
    Space m_pause{"Pause"};
};

TEST_F(EscapeSpacesTest, EscapeTwiceInTheGameUndoesEverything) {
    // Escape gets no player flag here, only the spaces, so an object of this exact name in the
    // game space is what selects the in-game answers.
    m_game.get_object_mgr()->add_object(true, std::make_shared<Object>("Player"));
    press_escape();
    EXPECT_TRUE(m_game.is_paused());
    EXPECT_EQ(menu(), "PauseLevel");
    EXPECT_TRUE(m_pause.get_level_mgr()->is_enable_on_load());

    // The current menu is now "PauseLevel", so the same key takes the closing row of the table.
    press_escape();
    EXPECT_FALSE(m_game.is_paused());
    EXPECT_EQ(menu(), "");
    // The capture covers SetUp as well, so an error while loading the banks fails the test too.
    EXPECT_TRUE(m_log.lines(LOG_LEVEL_ERROR).empty());
}

TEST_F(EscapeSpacesTest, KeybindingSettingsStepsBackByWhetherThereIsAPlayer) {
    {
        SCOPED_TRACE("in the game");
        m_game.get_object_mgr()->add_object(true, std::make_shared<Object>("Player"));
        // Set by hand, because show_menu bypasses the Escape that would have paused the game.
        // Stepping back to the pause menu must leave it paused.
        m_game.set_paused(true);
        show_menu("KeybindingSettings");
        press_escape();
        EXPECT_EQ(menu(), "PauseLevel");
        EXPECT_TRUE(m_game.is_paused());
    }
    {
        SCOPED_TRACE("from the main menu, where the object is no exact \"Player\"");
        // Both blocks share the same spaces: the first one's player has to go, while the game it
        // paused stays paused until the second Escape below resumes it.
        m_game.get_object_mgr()->clear();
        m_game.get_object_mgr()->add_object(true, std::make_shared<Object>("player"));
        m_hud.set_paused(true);
        show_menu("KeybindingSettings");
        press_escape();
        EXPECT_EQ(menu(), "OptionsMenu");
        // The step from the key bindings to the options changes the menu alone; the HUD resumes
        // with the next Escape, which leaves the options.
        EXPECT_TRUE(m_hud.is_paused());
        press_escape();
        EXPECT_EQ(menu(), "");
        EXPECT_FALSE(m_hud.is_paused());
        EXPECT_FALSE(m_game.is_paused());
        // With no menu and no player this Escape has nothing to do, so it must neither bring up a
        // menu nor leave a request waiting.
        press_escape();
        EXPECT_EQ(menu(), "");
        EXPECT_FALSE(m_pause.get_level_mgr()->is_pending());
    }
}

} // namespace
