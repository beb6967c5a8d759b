// The shipped menus driven by keys alone, in the engine's real frame, each key sent through the loopback
// injector as macro playback sends it: Alt+Enter toggles fullscreen on every menu and presses nothing; Enter and
// Space press the selected button; Up and Down reach every widget of the options, one marker shown at a time,
// and Left and Right change each; the "pause" key pauses and resumes as Escape does, except while a key-binding
// button waits for it.
#include "../Graphics/GLTestContext.h"

#include "Audio/AudioMgr.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Graphics/Sprite.h"
#include "Input/InputLogger.h"
#include "Input/InputMgr.h"
#include "Input/Keybinds.h"
#include "Menus/KeybindsComp.h"
#include "Menus/MenuNavigation.h"

#include <GLFW/glfw3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class MenuKeysGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        gl_test::GLTest::SetUp();
        // The preload's end unpauses the game space: it must be over before the menus are shown.
        gl_test::run_until_loaded(m_engine);
        ASSERT_FALSE(TextureMgr::get_instance().is_preloading());
        m_savedBindings = g_keybindings;
        // A menu pressed by mistake (Save, Reset) writes here, not to the player's file of the other tests.
        m_savedPath = g_keybindingsPath;
        g_keybindingsPath = m_folder.str() + "Keybindings.json";
        m_wasFullscreen = m_window.is_fullscreen();
        // The cursor rests in a corner, over no widget, for the keys alone to choose: the window's own cursor
        // events stay out, as other test programs' windows on the same display move the pointer about.
        glfwSetCursorPosCallback(m_window.get_handle(), nullptr);
        glfwSetCursorEnterCallback(m_window.get_handle(), nullptr);
        InputMgr::_cursor_enter_callback(nullptr, 1);
        InputMgr::_cursor_pos_callback(nullptr, 1.0, 1.0);
    }
    void TearDown() override {
        m_game.get_object_mgr()->clear();
        m_game.set_paused(false);
        m_hud.set_paused(false);
        m_pause.get_level_mgr()->load(true, "");
        m_game.get_level_mgr()->load(true, "");
        frames(2);
        g_keybindings = m_savedBindings;
        g_keybindingsPath = m_savedPath;
        if (m_window.is_fullscreen() != m_wasFullscreen) {
            m_window.set_fullscreen(m_wasFullscreen, false);
        }
        m_window.set_size({1920, 1080});
        InputMgr::get_instance().attach_window(m_window.get_handle());
        gl_test::GLTest::TearDown();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_engine.update();
        }
    }
    // Keys down together in one frame, then up together in the next.
    void tap(const std::vector<int>& keys) {
        for (const int key : keys) {
            m_injector.inject_key(key, GLFW_PRESS);
        }
        frames(1);
        for (const int key : keys) {
            m_injector.inject_key(key, GLFW_RELEASE);
        }
        frames(2);
    }
    void tap(int key) { tap(std::vector<int>{key}); }
    void taps(int key, int count) {
        for (int i = 0; i < count; ++i) {
            tap(key);
        }
    }
    // Alt held since an earlier frame, then Enter: the fullscreen hot key as a hand gives it.
    void alt_enter() {
        m_injector.inject_key(GLFW_KEY_LEFT_ALT, GLFW_PRESS);
        frames(1);
        tap(GLFW_KEY_ENTER);
        m_injector.inject_key(GLFW_KEY_LEFT_ALT, GLFW_RELEASE);
        frames(1);
    }

    // A menu as the game shows it: the main menu and the credits in the game space, the others in the pause
    // space, over a game with its player or over the main menu.
    void show(const std::string& menu, bool inGame) {
        m_game.get_object_mgr()->clear();
        m_game.set_paused(false);
        if (inGame) {
            m_game.get_object_mgr()->add_object(true, std::make_shared<Object>("Player"));
            m_game.set_paused(true);
        }
        const bool gameMenu = menu == "MainMenu" || menu == "new_end_level";
        (gameMenu ? m_game : m_pause).get_level_mgr()->load(true, menu);
        frames(3);
        ASSERT_EQ((gameMenu ? m_game : m_pause).get_level_mgr()->get_current_level(), menu);
    }
    std::string levels() const {
        const auto name = [](const Space& space) {
            const LevelMgr& levels = *space.get_level_mgr();
            return levels.is_pending() ? levels.get_requested_level() + " (pending)" : levels.get_current_level();
        };
        return "game " + name(m_game) + ", pause " + name(m_pause);
    }
    // The markers shown in the pause space, by their widgets' names.
    std::vector<std::string> markers() const {
        std::vector<std::string> shown;
        for (const std::shared_ptr<Object>& object : m_pause.get_object_mgr()->get_objects()) {
            const std::string& name = object->get_name();
            const std::string suffix = "_HoverObj";
            const Sprite* sprite = object->get_component<Sprite>();
            if (name.size() > suffix.size() && name.ends_with(suffix) && sprite && sprite->is_enabled()) {
                shown.push_back(name.substr(0, name.size() - suffix.size()));
            }
        }
        return shown;
    }
    bool waiting_rebinder() const {
        for (const std::shared_ptr<Object>& object : m_pause.get_object_mgr()->get_objects()) {
            const KeybindsComp* rebinder = object->get_component<KeybindsComp>();
            if (rebinder && rebinder->is_waiting()) {
                return true;
            }
        }
        return false;
    }

    Engine& m_engine = Engine::get_instance();
    Window& m_window = Window::get_instance();
    Space& m_game = m_engine.m_gameSpace;
    Space& m_hud = m_engine.m_hudSpace;
    Space& m_pause = m_engine.m_pauseSpace;
    LoopbackInjector& m_injector = InputLogger::get_instance().get_injector();
    std::map<std::string, int> m_savedBindings;
    std::string m_savedPath;
    TempFolder m_folder;
    bool m_wasFullscreen = false;
};

TEST_F(MenuKeysGLTest, AltEnterOnEveryWidgetOfEveryMenuOnlyTogglesFullscreen) {
    struct MenuCase {
        const char* menu;
        bool inGame;
        int widgets;   // Down steps through them all
    };
    const MenuCase cases[] = {
        {"MainMenu", false, 3},          {"PauseLevel", true, 3},
        {"OptionsMenu", true, 7},        {"OptionsMenuFromMainMenu", false, 7},
        {"KeybindingSettings", true, 8}, {"new_end_level", false, 2},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.menu);
        show(c.menu, c.inGame);
        const std::string before = levels();
        for (int widget = 0; widget < c.widgets; ++widget) {
            SCOPED_TRACE("widget " + std::to_string(widget));
            const bool fullscreen = m_window.is_fullscreen();
            alt_enter();
            EXPECT_NE(m_window.is_fullscreen(), fullscreen);
            EXPECT_EQ(levels(), before);
            EXPECT_FALSE(waiting_rebinder());
            EXPECT_EQ(m_game.is_paused(), c.inGame);
            tap(GLFW_KEY_DOWN);
        }
    }
}

TEST_F(MenuKeysGLTest, EnterAndSpacePressTheSelectedButton) {
    struct PressCase {
        const char* menu;
        bool inGame;
        int key;   // Up or Down, `steps` times, then `press`
        int steps;
        int press;
        const char* after;
    };
    const PressCase cases[] = {
        {"PauseLevel", true, GLFW_KEY_DOWN, 0, GLFW_KEY_ENTER, "game , pause "},
        {"PauseLevel", true, GLFW_KEY_DOWN, 1, GLFW_KEY_SPACE, "game , pause OptionsMenu"},
        {"OptionsMenu", true, GLFW_KEY_DOWN, 5, GLFW_KEY_ENTER, "game , pause KeybindingSettings"},
        {"OptionsMenu", true, GLFW_KEY_UP, 1, GLFW_KEY_ENTER, "game , pause PauseLevel"},
        {"KeybindingSettings", true, GLFW_KEY_UP, 1, GLFW_KEY_ENTER, "game , pause OptionsMenu"},
        {"OptionsMenuFromMainMenu", false, GLFW_KEY_DOWN, 6, GLFW_KEY_ENTER, "game , pause "},
        {"MainMenu", false, GLFW_KEY_DOWN, 1, GLFW_KEY_ENTER, "game MainMenu, pause OptionsMenuFromMainMenu"},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + ", " + std::to_string(c.steps) + " steps");
        show(c.menu, c.inGame);
        taps(c.key, c.steps);
        tap(c.press);
        frames(2);
        EXPECT_EQ(levels(), c.after);
        m_pause.get_level_mgr()->load(true, "");
        m_hud.set_paused(false);
    }
}

TEST_F(MenuKeysGLTest, ArrowsReachAndChangeEveryWidgetOfTheOptions) {
    show("OptionsMenu", true);
    AudioMgr& audio = AudioMgr::get_instance();
    audio.set_bus_volume("Music", 0.5f);
    audio.set_bus_volume("SFX", 0.5f);
    m_engine.m_brightness = 1.0f;
    frames(1);
    EXPECT_EQ(markers(), std::vector<std::string>{"Fullscreen"});

    // The check box: Left and Right each turn it.
    const bool fullscreen = m_window.is_fullscreen();
    tap(GLFW_KEY_RIGHT);
    EXPECT_NE(m_window.is_fullscreen(), fullscreen);
    tap(GLFW_KEY_LEFT);
    EXPECT_EQ(m_window.is_fullscreen(), fullscreen);
    if (m_window.is_fullscreen()) {
        tap(GLFW_KEY_ENTER);   // a window, so that the resolution shows in its size
    }
    ASSERT_FALSE(m_window.is_fullscreen());

    // The drop-down: Right the second resolution, Left the first.
    tap(GLFW_KEY_DOWN);
    EXPECT_EQ(markers(), std::vector<std::string>{"Resolution"});
    tap(GLFW_KEY_RIGHT);
    EXPECT_EQ(m_window.get_width(), 1280);
    tap(GLFW_KEY_LEFT);
    EXPECT_EQ(m_window.get_width(), 1920);

    // The sliders step by a tenth, the bus or the brightness following.
    struct SliderCase {
        const char* name;
        float (*value)();
        float start;
    };
    const SliderCase sliders[] = {
        {"MusicSlider", [] { return AudioMgr::get_instance().get_bus_volume("Music"); }, 0.5f},
        {"SFXSlider", [] { return AudioMgr::get_instance().get_bus_volume("SFX"); }, 0.5f},
        {"BrightnessSlider", [] { return Engine::get_instance().m_brightness; }, 1.0f},
    };
    for (const SliderCase& s : sliders) {
        SCOPED_TRACE(s.name);
        tap(GLFW_KEY_DOWN);
        EXPECT_EQ(markers(), std::vector<std::string>{s.name});
        tap(GLFW_KEY_LEFT);
        EXPECT_NEAR(s.value(), s.start - 0.1f, 1e-4f);
        taps(GLFW_KEY_RIGHT, 2);
        EXPECT_NEAR(s.value(), s.start + 0.1f, 1e-4f);
    }

    // The buttons, then round to the top again.
    tap(GLFW_KEY_DOWN);
    EXPECT_EQ(markers(), std::vector<std::string>{"KeyBindings"});
    tap(GLFW_KEY_DOWN);
    EXPECT_EQ(markers(), std::vector<std::string>{"Back"});
    tap(GLFW_KEY_DOWN);
    EXPECT_EQ(markers(), std::vector<std::string>{"Fullscreen"});
    tap(GLFW_KEY_UP);
    EXPECT_EQ(markers(), std::vector<std::string>{"Back"});
    EXPECT_EQ(levels(), "game , pause OptionsMenu");
}

TEST_F(MenuKeysGLTest, PauseKeyPausesAndResumesAsEscapeDoes) {
    g_keybindings["pause"] = GLFW_KEY_P;
    show("", true);
    m_game.set_paused(false);
    tap(GLFW_KEY_P);
    EXPECT_TRUE(m_game.is_paused());
    EXPECT_EQ(levels(), "game , pause PauseLevel");
    tap(GLFW_KEY_P);
    EXPECT_FALSE(m_game.is_paused());
    EXPECT_EQ(levels(), "game , pause ");

    // Over the main menu there is nothing to pause; the options opened there close.
    show("OptionsMenuFromMainMenu", false);
    m_hud.set_paused(true);
    tap(GLFW_KEY_P);
    EXPECT_EQ(levels(), "game , pause ");
    EXPECT_FALSE(m_hud.is_paused());
}

TEST_F(MenuKeysGLTest, ARebindingButtonWaitingForThePauseKeyTakesItAndLetsTheFullscreenKeysBy) {
    g_keybindings["pause"] = GLFW_KEY_P;
    show("KeybindingSettings", true);
    taps(GLFW_KEY_DOWN, 3);   // "Pause: P"
    tap(GLFW_KEY_ENTER);
    ASSERT_TRUE(waiting_rebinder());
    // The fullscreen keys pass a waiting button by.
    const bool fullscreen = m_window.is_fullscreen();
    alt_enter();
    tap(GLFW_KEY_F11);
    EXPECT_EQ(m_window.is_fullscreen(), fullscreen);
    ASSERT_TRUE(waiting_rebinder());
    tap(GLFW_KEY_P);
    EXPECT_FALSE(waiting_rebinder());
    EXPECT_EQ(levels(), "game , pause KeybindingSettings");
    tap(GLFW_KEY_ENTER);
    tap(GLFW_KEY_Q);
    EXPECT_EQ(Keybinds::get_key("pause"), GLFW_KEY_Q);
    EXPECT_EQ(levels(), "game , pause KeybindingSettings");
    // Once bound, the new key steps back as Escape would.
    tap(GLFW_KEY_Q);
    EXPECT_EQ(levels(), "game , pause PauseLevel");
}

} // namespace
