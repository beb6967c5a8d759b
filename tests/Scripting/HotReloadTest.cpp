// Hot reload: the environment's watcher, reached through InputMgr's cursor-entered event as the window would,
// rebuilds every live Behavior running a changed script.
#include "App/Engine.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Input/InputMgr.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaEnvironment.h"
#include "ScriptFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class HotReloadTest : public testing::Test {
protected:
    HotReloadTest() { m_environment.m_watcher.watch(LuaEnvironment::get_script_folder()); }
    ~HotReloadTest() override {
        m_game.shutdown();
        m_environment.m_watcher.watch(LuaEnvironment::get_script_folder());
    }

    // Writes the script with a write time of its own (later each time), then enters the window.
    void save_script(const std::string& name, const std::string& text) {
        write_file(m_data.script(name), text);
        fs::last_write_time(m_data.script(name), m_time += std::chrono::seconds(1));
    }
    void cursor_enters() { InputMgr::get_instance().get_cursor_entered().dispatch(); }
    void load(const std::string& level) {
        m_game.load_level(level);
        for (int frame = 0; frame < 4; ++frame) {
            m_game.update(0.25f); // past PostInit: Update runs every frame
        }
    }
    size_t printed(const LogCapture& log, const std::string& text) const {
        size_t count = 0;
        for (const std::string& line : log.lines(LOG_LEVEL_INFO)) {
            count += line.find(text) != std::string::npos;
        }
        return count;
    }

    LogCapture m_setupLog; // what the loads log, before a test's own capture begins
    ScriptFixture m_data;
    LuaEnvironment& m_environment = *LuaEnvironment::get_instance();
    Space& m_game = Engine::get_instance().m_gameSpace;
    fs::file_time_type m_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

TEST_F(HotReloadTest, ScriptNameIsCutFromTheWatcherPath) {
    const std::string folder = m_environment.m_watcher.get_directory_text();
    const struct {
        std::string path;
        const char* name;
    } cases[] = {
        {folder + "PlayerHealth.lua", "PlayerHealth"},
        {folder + "abc", "abc"},                 // a tail shorter than ".lua" is kept whole
        {folder + "Sub/Enemy.lua", "Sub/Enemy"}, // matches no attached name
        {folder + "Levels", "Le"},               // a folder is cut too
        {folder + "PlayerHealth.txt", "PlayerHealth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(m_environment._script_name_of(c.path), c.name);
    }
}

TEST_F(HotReloadTest, ChangedScriptRebuildsTheObjectsRunningIt) {
    load("Reloaded");
    LogCapture log;
    cursor_enters(); // nothing changed since the watcher looked
    save_script("Created", "Created = {}");
    cursor_enters(); // a new file: nobody runs it
    EXPECT_EQ(log.count(LOG_LEVEL_INFO), 0u);

    save_script("Reloaded", "Reloaded = {}\n"
                            "function Reloaded.Update(dt) print('Reloaded v2 Update ' .. parent:getName()) end\n"
                            "function Reloaded.KeyPress(key) print('Reloaded v2 KeyPress ' .. key) end\n");
    save_script("Reloaded", read_file(m_data.script("Reloaded"))); // twice before the cursor comes back
    cursor_enters();
    EXPECT_TRUE(log.contains("!!! Script '" + m_data.script("Reloaded").string() + "' has been modified !!!"));
    EXPECT_EQ(printed(log, "===== Begin Rebuild ======"), 1u) << "the bystander runs another script";
    EXPECT_EQ(printed(log, "===== Rebuild Complete! ("), 1u);

    for (int frame = 0; frame < 3; ++frame) {
        m_game.update(0.25f); // "Init" and "PostInit" again, then "Update"
    }
    m_environment.send_key_event(65, 1);
    EXPECT_EQ(printed(log, "Reloaded v2 Update Reloader"), 1u) << "parent is set again";
    EXPECT_EQ(printed(log, "Reloaded v2 KeyPress 65"), 1u);
    EXPECT_EQ(printed(log, "Reloaded v1"), 0u);
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);

    // Deleting it changes nothing: the object runs the state it has.
    fs::remove(m_data.script("Reloaded"));
    cursor_enters();
    m_game.update(0.25f);
    EXPECT_EQ(printed(log, "Reloaded v2 Update Reloader"), 2u);
    EXPECT_EQ(printed(log, "Begin Rebuild"), 1u);
}

// The designer's values survive a reload; only a new or retyped property takes the new default, and the
// running object sets itself up again in the new state, once.
TEST_F(HotReloadTest, ReloadKeepsTheEditedValuesAndRunsInitAgain) {
    save_script("Tuned", "Tuned = { p_Speed = 90, p_Name = 'walker', p_Gone = true }\n"
                         "function Tuned.Init() print('Tuned v1 Init') end\n");
    cursor_enters(); // a new file: seen now, so that the next save is a change
    write_file(m_data.level("Tuned"), R"([{"Name": "Runner", "Behavior": {"BehaviorScripts": )"
                                      R"({"Tuned": {"p_Speed": 45.0, "p_Name": "runner"}}}}])");
    load("Tuned");
    const auto runner = m_game.get_object_mgr()->find_by_name("Runner");
    ASSERT_NE(runner, nullptr);
    Behavior& behavior = *runner->get_component<Behavior>();
    behavior._set_number("Tuned", "p_Speed", 47.0); // as the Properties window would
    EXPECT_EQ(behavior.get_init_phase(), Behavior::RUNNING);

    LogCapture log;
    save_script("Tuned", "Tuned = { p_Speed = 90, p_Name = 7, p_Extra = 'new' }\n"
                         "function Tuned.Init() print('Tuned v2 Init ' .. Tuned.p_Speed) end\n"
                         "function Tuned.PostInit() print('Tuned v2 PostInit') end\n"
                         "function Tuned.Update() print('Tuned v2 Update') end\n");
    InputMgr::get_instance().get_focus_gained().dispatch(); // a full-screen window is focused, not entered
    EXPECT_EQ(printed(log, "===== Begin Rebuild ======"), 1u);
    EXPECT_EQ(behavior._get_number("Tuned", "p_Speed"), 47.0) << "kept";
    EXPECT_EQ(behavior._get_number("Tuned", "p_Name"), 7.0) << "retyped: the new default";
    EXPECT_EQ(behavior._get_string("Tuned", "p_Extra"), "new") << "new: its default";

    for (int frame = 0; frame < 3; ++frame) {
        m_game.update(0.25f);
    }
    EXPECT_EQ(printed(log, "Tuned v2 Init 47"), 1u) << "Init runs once, in the new state with the kept value";
    EXPECT_EQ(printed(log, "Tuned v2 PostInit"), 1u);
    EXPECT_EQ(printed(log, "Tuned v2 Update"), 1u);
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);

    ASSERT_TRUE(m_game.get_level_mgr()->save("TunedSaved"));
    const std::string saved = read_file(m_data.level("TunedSaved"));
    EXPECT_NE(saved.find("\"p_Speed\": 47.0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"p_Name\": 7.0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"p_Extra\": \"new\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("p_Gone"), std::string::npos) << saved;
}

TEST_F(HotReloadTest, ReloadThatFailsKeepsTheObjectRunningUntilTheNextGoodSave) {
    load("Reloaded");
    const std::string good = read_file(m_data.script("Reloaded"));
    LogCapture log;
    save_script("Reloaded", "Reloaded = {\n");
    cursor_enters();
    // The syntax error from loading the script, and the table its handlers would come from.
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 2u);
    EXPECT_TRUE(log.contains("Bad table ref 'Reloaded'."));
    m_game.update(0.25f);
    EXPECT_EQ(printed(log, "Reloaded v1 Update"), 0u);
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 2u) << "no table, so nothing runs and nothing fails";

    save_script("Reloaded", good);
    cursor_enters();
    for (int frame = 0; frame < 3; ++frame) {
        m_game.update(0.25f); // set up again first
    }
    EXPECT_EQ(printed(log, "Reloaded v1 Update Reloader"), 1u);
}

TEST_F(HotReloadTest, DestroyedObjectsLeaveTheBehaviorList) {
    load("Reloaded");
    const auto expired = [] {
        return std::count_if(g_behaviors.begin(), g_behaviors.end(),
                             [](const std::weak_ptr<Behavior>& entry) { return entry.expired(); });
    };
    m_game.unload_level();
    EXPECT_GT(expired(), 0);
    save_script("Reloaded", read_file(m_data.script("Reloaded")));
    cursor_enters();
    EXPECT_EQ(expired(), 0) << "dropped at the change";

    // Without changes, adding Behaviors drops them as well, before the list can grow without end.
    for (int level = 0; level < 150; ++level) {
        load("Reloaded");
        m_game.unload_level();
    }
    EXPECT_LT(g_behaviors.size(), 100u) << "300 Behaviors were initialised, none lives";
}

} // namespace
