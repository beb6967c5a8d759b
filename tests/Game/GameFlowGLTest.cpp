// The game's flow over the repository's own levels and scripts, in the engine's real frame: the HUD each game
// level brings and keeps told, the console commands in every game level, the pause menu's Resume and Main
// menu doing all that Escape does (music and ambience included), menu keys that never move the player, the
// one-shot triggers, the door that asks the player's script for the key, and the end's buttons.
#include "../Input/EngineKeys.h"

#include "Audio/AudioMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Console/CommandParser.h"
#include "Graphics/Skeleton.h"
#include "Graphics/Sprite.h"
#include "Graphics/SpriteText.h"
#include "Input/Keybinds.h"
#include "SoundStudio/StudioEngine.h"
#include "Scripting/Behavior.h"

#include <GLFW/glfw3.h>

#include <memory>
#include <string>

namespace {

class GameFlowGLTest : public EngineKeysGLTest {
protected:
    // The tests share one engine: the next one starts with no level, HUD or menu left, nor a paused game.
    void TearDown() override {
        for (Space* space : {&game(), &hud(), &pause()}) {
            space->get_level_mgr()->load(true, "");
        }
        frames(2);
        game().set_paused(false);
        EngineKeysGLTest::TearDown();
    }
    // The level in the game space, with the texture preload behind it and every script past "PostInit".
    void play(const std::string& level) {
        m_engine.m_gameSpace.load_level(level);
        gl_test::run_until_loaded(m_engine);
        frames(3);   // the HUD the level asked for has loaded and been told
        ASSERT_EQ(game().get_level_mgr()->get_current_level(), level);
    }
    void frames(int count) { gl_test::run_frames(m_engine, count); }

    void tap(int code) {
        key(code, true);
        frames(2);
        key(code, false);
        frames(2);
    }

    Space& game() const { return m_engine.m_gameSpace; }
    Space& hud() const { return m_engine.m_hudSpace; }
    Space& pause() const { return m_engine.m_pauseSpace; }

    static std::shared_ptr<Object> find(const Space& space, const std::string& name) {
        return space.get_object_mgr()->find_by_name(name);
    }
    static Behavior& behavior(const Space& space, const std::string& name) {
        const std::shared_ptr<Object> object = find(space, name);
        EXPECT_NE(object, nullptr) << name;
        Behavior* found = object ? object->get_component<Behavior>() : nullptr;
        if (!found) {
            throw std::runtime_error("no Behavior on " + name);
        }
        return *found;
    }
    std::string hud_text(const std::string& name) const {
        const std::shared_ptr<Object> object = find(hud(), name);
        return object ? object->get_component<SpriteText>()->get_text() : "<no " + name + ">";
    }
    std::string heart_texture(int index) const {
        return find(hud(), "Heart" + std::to_string(index))->get_component<Sprite>()->get_texture_name();
    }
    glm::vec3 player_position() const { return find(game(), "Player")->get_component<Transform>()->get_world_position(); }
    void place_player(const std::string& at) const {
        const glm::vec3 target = find(game(), at)->get_component<Transform>()->get_world_position();
        find(game(), "Player")->get_component<Transform>()->set_world_position(target);
    }

    static const Snd::StudioEngine::Instance* sound(const std::string& path) {
        AudioMgr& audio = AudioMgr::get_instance();
        Snd::Studio::EventInstance* handle = audio.find_event(path);
        return handle ? audio.get_studio_system().inspect()->instance(handle->m_id.m_object) : nullptr;
    }
    static bool playing(const std::string& path) {
        const Snd::StudioEngine::Instance* instance = sound(path);
        return instance && instance->m_state == Snd::PLAYBACK_PLAYING;
    }
    static bool sound_paused(const std::string& path) { return sound(path) && sound(path)->m_paused; }
    static int starts(const std::string& path) { return sound(path) ? sound(path)->m_starts : -1; }
    static bool music_bus_paused() {
        const Snd::StudioEngine::BusEntry* bus = AudioMgr::get_instance().get_studio_system().inspect()->bus_by_path(
            "bus:/Music");
        return bus && bus->m_paused;
    }

    static void console(const std::string& line) { CommandParser::get_instance().parse(line); }
};

// Each game level brings the HUD, tells it its name and the player's health, and takes every console command.
TEST_F(GameFlowGLTest, EveryGameLevelShowsTheHudAndTakesTheConsoleCommands) {
    const struct {
        const char* level;
        const char* shown;
        const char* music;
        const char* next;
    } levels[] = {
        {"Meadow", "Meadow", "event:/Music/Theme", "Cliffs"},
        {"Cliffs", "The Cliffs", "event:/Music/Cliffs", "Keep"},
        {"Keep", "The Keep", "event:/Music/Keep", "new_end_level"},
    };
    for (const auto& row : levels) {
        SCOPED_TRACE(row.level);
        play(row.level);
        EXPECT_EQ(hud().get_level_mgr()->get_current_level(), "HUD");
        EXPECT_EQ(hud_text("LevelName"), row.shown);
        EXPECT_EQ(hud_text("HealthLabel"), "Health 5 / 5");
        EXPECT_EQ(hud_text("GodLabel"), "");
        EXPECT_TRUE(playing(row.music));
        EXPECT_TRUE(playing("event:/Misc/Ambience"));

        console("hurt 2");
        frames(1);
        EXPECT_EQ(hud_text("HealthLabel"), "Health 3 / 5");
        EXPECT_EQ(heart_texture(3), "Heart");
        EXPECT_EQ(heart_texture(4), "HeartEmpty");
        console("god");
        frames(1);
        EXPECT_EQ(hud_text("GodLabel"), "GOD");
        console("hurt 1");   // god mode: no harm
        console("heal 1");
        frames(1);
        EXPECT_EQ(hud_text("HealthLabel"), "Health 4 / 5");
        console("god");
        frames(1);
        EXPECT_EQ(hud_text("GodLabel"), "");

        console("skip");
        frames(3);
        EXPECT_EQ(game().get_level_mgr()->get_current_level(), row.next);
    }
    play("Meadow");
    console("end");
    frames(3);
    EXPECT_EQ(game().get_level_mgr()->get_current_level(), "new_end_level");
    EXPECT_TRUE(find(hud(), "HUD") == nullptr) << "the end empties the HUD";
    EXPECT_TRUE(playing("event:/Music/End"));
    EXPECT_FALSE(playing("event:/Music/Theme"));
    EXPECT_FALSE(playing("event:/Misc/Ambience"));
    EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 0u);
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 0u);
}

// The HUD draws what it is told: hearts beyond the maximum hidden, lost ones empty; text it does not know
// changes nothing.
TEST_F(GameFlowGLTest, TheHudShowsWhatItIsTold) {
    play("Meadow");
    Behavior& display = behavior(hud(), "HUD");
    for (const char* message : {"health 2 3", "level The Far Hills", "nonsense", "health x 3"}) {
        display.tell(message);
    }
    EXPECT_EQ(hud_text("HealthLabel"), "Health 2 / 3");
    EXPECT_EQ(hud_text("LevelName"), "The Far Hills");
    const auto heart = [&](int index) { return find(hud(), "Heart" + std::to_string(index))->get_component<Sprite>(); };
    EXPECT_EQ(heart(2)->get_texture_name(), "Heart");
    EXPECT_EQ(heart(3)->get_texture_name(), "HeartEmpty");
    EXPECT_FLOAT_EQ(heart(3)->get_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(heart(4)->get_alpha(), 0.0f);
    EXPECT_FLOAT_EQ(heart(5)->get_alpha(), 0.0f);
    EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 0u);
}

// Resume and Main menu do all that Escape does from the pause menu: the game runs again (so its level request
// is served), the "Music" bus and the ambience play again, and the pause space empties.
TEST_F(GameFlowGLTest, ResumeAndMainMenuDoAllThatEscapeDoes) {
    const struct {
        const char* button;
        const char* level;   // in the game space afterwards
        const char* music;
    } rows[] = {
        {"Resume", "Meadow", "event:/Music/Theme"},
        {"MainMenu", "MainMenu", "event:/Music/Menu"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        play("Meadow");
        tap(GLFW_KEY_ESCAPE);
        ASSERT_EQ(pause().get_level_mgr()->get_current_level(), "PauseLevel");
        EXPECT_TRUE(game().is_paused());
        EXPECT_TRUE(music_bus_paused());
        EXPECT_TRUE(sound_paused("event:/Misc/Ambience"));

        behavior(pause(), row.button).execute(std::string("PauseMenu.") + row.button);
        frames(3);
        EXPECT_FALSE(game().is_paused());
        EXPECT_EQ(game().get_level_mgr()->get_current_level(), row.level);
        EXPECT_EQ(find(pause(), row.button), nullptr) << "the pause menu stays open";
        EXPECT_FALSE(music_bus_paused());
        EXPECT_FALSE(sound_paused("event:/Misc/Ambience"));
        EXPECT_TRUE(playing(row.music));
    }
    EXPECT_FALSE(playing("event:/Misc/Ambience")) << "the main menu has no ambience";
    EXPECT_EQ(find(hud(), "HUD"), nullptr) << "the main menu empties the HUD";
    // One Escape pauses again: Resume left nothing behind that Escape would read as an open menu.
    play("Meadow");
    tap(GLFW_KEY_ESCAPE);
    EXPECT_TRUE(game().is_paused());
    EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 0u);
}

// With the pause menu open, the keys that work it and the game's own actions leave the player where it is,
// and the sprout does not wave under the menu.
TEST_F(GameFlowGLTest, KeysPressedWhileThePauseMenuIsOpenNeverMoveThePlayer) {
    play("Meadow");
    frames(30);   // the player settles on the floor
    const glm::vec3 before = player_position();
    const auto sprout_animation = [&] {
        const Rig::spTrackEntry* entry = find(game(), "Sprout")->get_component<Skeleton>()->get_state()->tracks[0];
        return entry ? entry->animation->name : std::string();
    };
    ASSERT_EQ(sprout_animation(), "idle");
    tap(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(game().is_paused());
    for (const int code : {Keybinds::get_key("left"), Keybinds::get_key("right"), Keybinds::get_key("jump"),
                           Keybinds::get_key("interact"), GLFW_KEY_DOWN, GLFW_KEY_UP}) {
        key(code, true);
        frames(3);
        key(code, false);
        frames(1);
    }
    tap(GLFW_KEY_ESCAPE);
    ASSERT_FALSE(game().is_paused());
    frames(5);
    EXPECT_FLOAT_EQ(player_position().x, before.x);
    EXPECT_NEAR(player_position().y, before.y, 1e-3);
    EXPECT_EQ(sprout_animation(), "idle");
    // The same keys move it while the game runs.
    key(Keybinds::get_key("right"), true);
    frames(10);
    key(Keybinds::get_key("right"), false);
    EXPECT_GT(player_position().x, before.x + 2.0f);
}

// The exit asks for the next level once and sounds once, though the player stands in it for many passes; a
// pickup sounds, counts and goes once. The music plays on: only its owner stops every event.
TEST_F(GameFlowGLTest, OneShotTriggersActOnce) {
    play("Meadow");
    Behavior& loader = behavior(game(), "LevelLoader");
    loader.tell_raw("LevelLoader.calls = 0 "
                    "function LevelLoader.StartLoad() LevelLoader.calls = LevelLoader.calls + 1 end "
                    "function LevelLoader.count() return LevelLoader.calls end");
    const int endStarts = starts("event:/SFX/LevelEnd");
    place_player("Exit");
    frames(15);
    EXPECT_EQ(loader.execute("LevelLoader.count").to<double>(), 1.0);
    EXPECT_EQ(starts("event:/SFX/LevelEnd"), endStarts + 1);

    const int pickupStarts = starts("event:/SFX/Pickup");
    const size_t gems = [&] {
        size_t count = 0;
        for (const auto& object : game().get_object_mgr()->get_objects()) {
            count += object->get_name() == "Gem";
        }
        return count;
    }();
    place_player("Gem");
    frames(10);
    EXPECT_EQ(starts("event:/SFX/Pickup"), pickupStarts + 1);
    behavior(game(), "Player").tell_raw("function PlayerInventory.gems() return PlayerInventory.items.gem end");
    EXPECT_EQ(behavior(game(), "Player").execute("PlayerInventory.gems").to<double>(), 1.0);
    size_t left = 0;
    for (const auto& object : game().get_object_mgr()->get_objects()) {
        left += object->get_name() == "Gem";
    }
    EXPECT_EQ(left, gems - 1);
    EXPECT_TRUE(playing("event:/Music/Theme"));
}

// The door asks the player's script, in another Lua state, whether it holds the key: the boolean answer opens
// it; a table answer arrives as nil and the door stays shut, with nothing of the player's state in the door's.
TEST_F(GameFlowGLTest, TheDoorAsksThePlayersScriptForTheKey) {
    play("Keep");
    Behavior& player = behavior(game(), "Player");
    Behavior& door = behavior(game(), "Door");
    door.tell_raw("function Door.probe() "
                  "  local answer = Space.game():objectMgr():find('Player'):getBehavior():execute('PlayerInventory.held') "
                  "  return type(answer) end");
    player.tell_raw("function PlayerInventory.held() return PlayerInventory.items end");
    EXPECT_EQ(door.execute("Door.probe").to<std::string>(), "nil");

    // Without the key, and with a hasKey that answers with a table, the door stays.
    const glm::vec3 doorAt = find(game(), "Door")->get_component<Transform>()->get_world_position();
    const auto push_against_door = [&] {
        find(game(), "Player")->get_component<Transform>()->set_world_position(doorAt - glm::vec3(5.5f, 10.0f, 0.0f));
        key(Keybinds::get_key("right"), true);
        frames(10);
        key(Keybinds::get_key("right"), false);
        frames(1);
    };
    push_against_door();
    EXPECT_NE(find(game(), "Door"), nullptr);
    player.tell_raw("PlayerInventory.items.key = 1 "
                    "local hasKey = PlayerInventory.hasKey "
                    "function PlayerInventory.hasKey() return {hasKey()} end");
    push_against_door();
    EXPECT_NE(find(game(), "Door"), nullptr) << "a table crossed as a true value";

    player.tell_raw("function PlayerInventory.hasKey() return PlayerInventory.items.key ~= nil end");
    const int doorStarts = starts("event:/SFX/Door");
    push_against_door();
    EXPECT_EQ(find(game(), "Door"), nullptr);
    EXPECT_EQ(starts("event:/SFX/Door"), doorStarts + 1);
    EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 0u);
}

// The end's buttons: "Play again" starts the first level, "Quit" leads to the main menu. The end, like the
// menu, empties the HUD and the firefly space the last level filled.
TEST_F(GameFlowGLTest, TheEndLeadsBackIntoTheGame) {
    Space& fireflies = m_engine.m_fireflySpace;
    for (const auto& [button, level] : {std::pair{"PlayAgain", "Meadow"}, std::pair{"Quit", "MainMenu"}}) {
        SCOPED_TRACE(button);
        fireflies.get_object_mgr()->add_object(true, std::make_shared<Object>("Firefly"));
        play("new_end_level");
        EXPECT_TRUE(fireflies.get_object_mgr()->get_objects().empty());
        EXPECT_EQ(find(hud(), "HUD"), nullptr);
        EXPECT_TRUE(playing("event:/Music/End"));
        EXPECT_NE(find(game(), "Credits"), nullptr);
        behavior(game(), button).execute(std::string("EndScreen.") + button);
        frames(3);
        EXPECT_EQ(game().get_level_mgr()->get_current_level(), level);
        EXPECT_FALSE(playing("event:/Music/End"));
    }
}

// A menu sounds "Hover" when a button's marker shows and "Click" when a button is pressed down, once each.
TEST_F(GameFlowGLTest, MenuButtonsSoundOnHoverAndPress) {
    play("MainMenu");
    EXPECT_TRUE(playing("event:/Music/Menu"));
    const int hovers = starts("event:/UI/Hover");
    const int clicks = starts("event:/UI/Click");
    find(game(), "Quit_HoverObj")->get_component<Sprite>()->set_enabled(true);
    frames(5);
    EXPECT_EQ(starts("event:/UI/Hover"), hovers + 1);
    EXPECT_EQ(starts("event:/UI/Click"), clicks);
    find(game(), "Quit")->get_component<Sprite>()->set_texture("UI_Button_Clicked");
    frames(5);
    EXPECT_EQ(starts("event:/UI/Click"), clicks + 1);
    EXPECT_EQ(starts("event:/UI/Hover"), hovers + 1);

    // A check box clicks as it turns, in the options over the menu: the fullscreen box follows the window.
    pause().load_level("OptionsMenuFromMainMenu");
    frames(3);
    tap(GLFW_KEY_F11);
    frames(2);
    EXPECT_EQ(starts("event:/UI/Click"), clicks + 2);
    tap(GLFW_KEY_F11);
    frames(2);
    EXPECT_EQ(starts("event:/UI/Click"), clicks + 3);
}

} // namespace
