// The game's first level run headless from a copy of the game's data: a player script saved while the level
// runs is reloaded and the player still runs under a held key.
#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Input/FakeInputDevice.h"
#include "Input/InputMgr.h"
#include "Input/Keybinds.h"
#include "Scripting/LuaEnvironment.h"
#include "TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class MeadowReloadTest : public testing::Test {
protected:
    MeadowReloadTest() {
        fs::copy("Data", m_data.path(), fs::copy_options::recursive);
        LevelMgr::set_data_folder(m_data.path().string());
        LuaEnvironment::set_script_folder(m_data.str() + "Scripts/");
        LuaEnvironment::get_instance()->m_watcher.watch(LuaEnvironment::get_script_folder());
        m_input.reset();
        m_input.set_device(std::make_unique<FakeInputDevice>(m_down));
        Keybinds::_load("Data/DefaultKeybindings.json");
    }
    ~MeadowReloadTest() override {
        m_game.shutdown();
        m_input.reset();
        m_input.set_device(nullptr);
        LevelMgr::set_data_folder("Data");
        LuaEnvironment::set_script_folder("Data/Scripts/");
        LuaEnvironment::get_instance()->m_watcher.watch(LuaEnvironment::get_script_folder());
    }

    void frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            m_game.update(1.0f / 60.0f);
            m_input.update();
        }
    }
    void hold(int key) {
        m_down.insert(key);
        InputMgr::_key_callback(nullptr, key, 0, GLFW_PRESS, 0);
    }
    void release(int key) {
        m_down.erase(key);
        InputMgr::_key_callback(nullptr, key, 0, GLFW_RELEASE, 0);
    }
    float player_x() const {
        return m_game.get_object_mgr()->find_by_name("Player")->get_component<Transform>()->get_world_position().x;
    }
    // Distance run right under a held key over a quarter of a second.
    float run_right() {
        const float start = player_x();
        hold(Keybinds::get_key("right"));
        frames(15);
        release(Keybinds::get_key("right"));
        frames(2);
        return player_x() - start;
    }

    TempFolder m_data;
    InputMgr& m_input = InputMgr::get_instance();
    std::set<int> m_down;
    Space& m_game = Engine::get_instance().m_gameSpace;
};

TEST_F(MeadowReloadTest, PlayerScriptSavedWhileTheLevelRunsKeepsThePlayerRunning) {
    m_game.load_level("Meadow"); // headless: its textures fail to load, its scripts run
    for (int frame = 0; frame < 600 && m_game.get_level_mgr()->is_pending(); ++frame) {
        frames(1);
    }
    frames(30);
    ASSERT_NE(m_game.get_object_mgr()->find_by_name("Player"), nullptr);
    const float before = run_right();
    ASSERT_GT(before, 5.0f) << "the player runs before the reload";

    LogCapture log;
    const fs::path script = m_data.path() / "Scripts" / "PlayerMovement.lua";
    write_file(script, read_file(script) + "\n-- saved again\n");
    fs::last_write_time(script, fs::last_write_time(script) + std::chrono::seconds(5));
    m_input.get_focus_gained().dispatch();
    ASSERT_TRUE(log.contains("===== Rebuild Complete! ("));
    frames(3);
    EXPECT_NEAR(run_right(), before, 0.1f * before) << "set up again by its Init";
    for (const std::string& line : log.lines(LOG_LEVEL_ERROR)) {
        // Headless, no texture loads and no sound bank is there to play from; any other error is the reload's.
        const bool headless = line.find("no window to upload it to") != std::string::npos ||
                              line.find("Couldn't load default texture!") != std::string::npos ||
                              line.find("No loaded bank holds an event") != std::string::npos;
        EXPECT_TRUE(headless) << line;
    }
}

} // namespace
