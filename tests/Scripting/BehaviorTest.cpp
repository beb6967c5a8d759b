#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaEnvironment.h"
#include "ScriptFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

// Every line kept by the console at `level`, a repeated line as often as it arrived.
std::vector<std::string> logged(const LogCapture& log, int level) {
    std::vector<std::string> lines;
    for (const ConsoleMessage& message : log.console()->get_messages()) {
        if (message.m_level == level) {
            lines.insert(lines.end(), 1 + message.m_repeatCount, ConsoleWindow::strip_tags(message.m_text));
        }
    }
    return lines;
}

// The texts that scripts printed that start with `prefix`, in order.
std::vector<std::string> printed(const LogCapture& log, const std::string& prefix) {
    std::vector<std::string> texts;
    for (const std::string& line : logged(log, LOG_LEVEL_INFO)) {
        const size_t start = line.find("INFO: ");
        const size_t end = line.rfind(" - ");
        if (start == std::string::npos || end == std::string::npos ||
            line.find("Lua::debug_printf") == std::string::npos) {
            continue;
        }
        const std::string text = line.substr(start + 6, end - start - 6);
        if (text.rfind(prefix, 0) == 0) {
            texts.push_back(text);
        }
    }
    return texts;
}

size_t errors_containing(const LogCapture& log, const std::string& text) {
    size_t count = 0;
    for (const std::string& line : logged(log, LOG_LEVEL_ERROR)) {
        count += line.find(text) != std::string::npos;
    }
    return count;
}

std::string text_of(const glue::Value& value) {
    return value.to<std::string>().value_or("<not text>");
}

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

// The saved "Behavior" of the level entry named `name`.
const rapidjson::Value& saved_behavior(const rapidjson::Document& level, const std::string& name) {
    static const rapidjson::Value none(rapidjson::kObjectType);
    if (!level.IsArray()) {
        return none;
    }
    for (const rapidjson::Value& entry : level.GetArray()) {
        if (entry.HasMember("Name") && name == entry["Name"].GetString() && entry.HasMember("Behavior")) {
            return entry["Behavior"];
        }
    }
    return none;
}

class BehaviorTest : public testing::Test {
protected:
    void SetUp() override {
        m_game.m_timeScale = 1.0f;
    }
    void TearDown() override {
        m_game.shutdown();
        m_game.m_timeScale = 1.0f;
    }

    // Loads the level into the engine's game space (whose frame time scripts receive) and serves it.
    void load(const std::string& level) {
        m_game.load_level(level);
        m_game.update(0.25f);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_game.update(0.25f);
        }
    }
    Behavior& behavior_of(const std::string& name) {
        const std::shared_ptr<Object> object = m_game.get_object_mgr()->find_by_name(name);
        EXPECT_TRUE(object);
        Behavior* behavior = object ? object->get_component<Behavior>() : nullptr;
        EXPECT_TRUE(behavior);
        return *behavior;
    }

    LogCapture m_log;
    ScriptFixture m_data;
    Space& m_game = Engine::get_instance().m_gameSpace;
};

} // namespace

TEST_F(BehaviorTest, LifeCycleEventsInOrder) {
    m_game.m_timeScale = 2.0f;
    load("Lifecycle");             // enabled: PreInit; its first update: Init
    frames(1);                     // PostInit
    frames(2);                     // Update, with the game space's scaled frame time
    Behavior& walker = behavior_of("Walker");
    EXPECT_EQ(walker.get_init_phase(), Behavior::RUNNING);
    LuaEnvironment& environment = *LuaEnvironment::get_instance();
    environment.send_key_event(65, 1);
    environment.send_key_event(65, 0);
    environment.send_mb_event(1, 1);
    environment.send_mouse_move_event(3.0, 4.0); // accepted name, never sent
    walker.tell("hi");
    m_game.unload_level();

    const std::vector<std::string> expected = {
        "Lifecycle PreInit Walker", "Lifecycle Init",        "Lifecycle PostInit",
        "Lifecycle Update 1 0.5",   "Lifecycle Update 2 0.5", "Lifecycle KeyPress 65 nil",
        "Lifecycle KeyRelease 65",  "Lifecycle MousePress 1", "Lifecycle Message hi",
        "Lifecycle Shutdown"};
    EXPECT_EQ(printed(m_log, "Lifecycle"), expected);
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 0u);

    // Disabled, the Behavior's key handlers are gone from the environment.
    environment.send_key_event(65, 1);
    EXPECT_EQ(printed(m_log, "Lifecycle").size(), expected.size());
}

TEST_F(BehaviorTest, PropertiesLoadFromAndSaveToTheLevel) {
    load("Props");
    Behavior& hero = behavior_of("Hero");
    // Numbers, strings and booleans of the file apply to fields of the same kind; an integer stays one; a
    // number saved over what is now a string default is not applied; "Scripts" ran without attaching.
    EXPECT_EQ(text_of(hero.execute("Props.Describe")), "Bob 50 2.5 false text true");
    EXPECT_TRUE(hero.has_script("Props"));
    EXPECT_FALSE(hero.has_script("Helper"));

    hero.tell_raw("Props.p_Health = 60 Props.p_Speed = 3.25");
    ASSERT_TRUE(m_game.get_level_mgr()->save("PropsSaved"));
    const rapidjson::Document saved = parse(read_file(m_data.level("PropsSaved")));
    const rapidjson::Value& behavior = saved_behavior(saved, "Hero");
    ASSERT_TRUE(behavior.HasMember("BehaviorScripts"));
    const rapidjson::Value& props = behavior["BehaviorScripts"]["Props"];
    ASSERT_TRUE(props["p_Health"].IsDouble()) << "numbers are written as doubles, an integer's too";
    EXPECT_EQ(props["p_Health"].GetDouble(), 60.0);
    EXPECT_DOUBLE_EQ(props["p_Speed"].GetDouble(), 3.25);
    EXPECT_STREQ(props["p_Name"].GetString(), "Bob");
    EXPECT_FALSE(props["p_Alive"].GetBool());
    EXPECT_STREQ(props["p_Kind"].GetString(), "text");
    // Not written: a non-finite number, a table, a function, a field that is no property, a stale variable.
    for (const char* absent : {"p_Huge", "p_List", "p_Act", "speed", "p_Gone"}) {
        EXPECT_FALSE(props.HasMember(absent)) << absent;
    }
    EXPECT_EQ(props.MemberCount(), 5u);
    // In name order, whatever order the script's state keeps them in, so saves do not churn.
    std::vector<std::string> order;
    for (const auto& member : props.GetObject()) {
        order.emplace_back(member.name.GetString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"p_Alive", "p_Health", "p_Kind", "p_Name", "p_Speed"}));
    ASSERT_TRUE(behavior["Scripts"].IsArray());
    EXPECT_STREQ(behavior["Scripts"][0].GetString(), "Helper");

    EXPECT_TRUE(m_log.contains("===== Begin Save of Script 'Props.lua': ====="));
    EXPECT_TRUE(m_log.contains("Saved number member 'p_Health'"));
    EXPECT_TRUE(m_log.contains("Saved string member 'p_Name'"));
    EXPECT_TRUE(m_log.contains("Saved bool member 'p_Alive'"));
    EXPECT_TRUE(m_log.contains("===== Save Complete! ("));
    EXPECT_TRUE(m_log.contains("Could not deduce type of var 'p_List'"));
    EXPECT_TRUE(m_log.contains("'p_Huge' is not finite"));

    // Read back, the saved values are the script's again.
    load("PropsSaved");
    EXPECT_EQ(text_of(behavior_of("Hero").execute("Props.Describe")), "Bob 60 3.25 false text true");

    // A double that needs all 17 digits (and that a fast parse reads one step off) reads back the same.
    behavior_of("Hero").tell_raw("Props.p_Speed = 474.59380568556355");
    ASSERT_TRUE(m_game.get_level_mgr()->save("PropsExact"));
    load("PropsExact");
    EXPECT_EQ(text_of(behavior_of("Hero").execute("Props.SpeedIsExact")), "true");
}

TEST_F(BehaviorTest, ScriptThatFailsToLoadSurvivesASave) {
    load("Broken");
    Behavior& fragile = behavior_of("Fragile");
    EXPECT_EQ(errors_containing(m_log, "Broken.lua"), 1u);                         // the syntax error
    EXPECT_EQ(errors_containing(m_log, "Loading of script 'Broken' aborted!"), 2u);    // once per variable
    EXPECT_EQ(errors_containing(m_log, "Loading of script 'Tableless' aborted!"), 2u);
    EXPECT_FALSE(fragile.has_script("Broken"));
    EXPECT_FALSE(fragile.has_script("Tableless"));
    EXPECT_TRUE(fragile.has_script("Props"));

    ASSERT_TRUE(m_game.get_level_mgr()->save("BrokenSaved"));
    const rapidjson::Document saved = parse(read_file(m_data.level("BrokenSaved")));
    const rapidjson::Value& behavior = saved_behavior(saved, "Fragile");
    ASSERT_TRUE(behavior.HasMember("BehaviorScripts"));
    const rapidjson::Value& scripts = behavior["BehaviorScripts"];
    EXPECT_EQ(scripts["Broken"]["p_Value"].GetInt(), 5);
    EXPECT_STREQ(scripts["Broken"]["p_Label"].GetString(), "kept");
    EXPECT_EQ(scripts["Tableless"]["p_A"].GetInt(), 1);
    EXPECT_EQ(scripts["Tableless"]["p_B"].GetInt(), 2);
    EXPECT_EQ(scripts["Props"]["p_Health"].GetDouble(), 7.0);
    EXPECT_STREQ(behavior["Scripts"][0].GetString(), "Helper");

    // Mended on disk, the script runs with the values the save kept.
    write_file(m_data.script("Broken"), "Broken = { p_Value = 1, p_Label = 'default' }");
    load("BrokenSaved");
    Behavior& mended = behavior_of("Fragile");
    EXPECT_TRUE(mended.has_script("Broken"));
    EXPECT_EQ(mended._get_number("Broken", "p_Value"), 5.0);
    EXPECT_EQ(mended._get_string("Broken", "p_Label"), "kept");
}

TEST_F(BehaviorTest, AnUnchangedLevelSavesBackByteForByte) {
    // p_Count's default is an integer: the file's 7.0 reaches Lua as the integer 7 and must still come back as
    // 7.0; 0.1 reaches Lua as a float.
    const std::string level = R"([
    {
        "Type": "Physics Config",
        "Terminal Velocity": 600.0,
        "Gravity": 400.0,
        "Friction": 1.75,
        "Drag": 0.10000000149011612,
        "Air Density": 1.2929999828338623,
        "Drag Coefficient": 0.04699999839067459
    },
    {
        "Name": "Seven",
        "Behavior": {
            "BehaviorScripts": {
                "Counter": {
                    "p_Count": 7.0
                }
            }
        }
    },
    {
        "Name": "Tenth",
        "Behavior": {
            "BehaviorScripts": {
                "Counter": {
                    "p_Count": 0.1
                }
            }
        }
    }
])";
    write_file(m_data.level("Counters"), level);
    load("Counters");
    EXPECT_EQ(text_of(behavior_of("Seven").execute("Counter.Kind")), "integer 7");
    EXPECT_EQ(text_of(behavior_of("Tenth").execute("Counter.Kind")), "float 0.1");
    ASSERT_TRUE(m_game.get_level_mgr()->save("CountersSaved"));
    EXPECT_EQ(read_file(m_data.level("CountersSaved")), level);
}

TEST_F(BehaviorTest, FailingUpdateLogsEveryFrameAndOthersRunOn) {
    load("Failing");
    frames(4); // PostInit, then three updates
    EXPECT_EQ(errors_containing(m_log, "Failing broke"), 3u);
    EXPECT_EQ(errors_containing(m_log, "Behavior::_dispatch_event"), 3u);
    EXPECT_EQ(errors_containing(m_log, "stack traceback:"), 3u);
    EXPECT_EQ(printed(m_log, "Lifecycle Update").size(), 3u);

    behavior_of("Faulty").set_enabled(false);
    frames(2);
    EXPECT_EQ(errors_containing(m_log, "Failing broke"), 3u);
    EXPECT_EQ(printed(m_log, "Lifecycle Update").size(), 5u);
}

// Lines logged by the helpers of load, save and execute name those operations as their call site.
TEST_F(BehaviorTest, LinesOfLoadSaveAndExecuteNameThoseOperations) {
    load("Broken");
    EXPECT_EQ(m_log.site_of("Loading of script 'Broken' aborted!"), "Behavior::load");
    ASSERT_TRUE(m_game.get_level_mgr()->save("BrokenSaved"));
    EXPECT_EQ(m_log.site_of("===== Begin Save of Script 'Props.lua'"), "Behavior::save");
    EXPECT_EQ(m_log.site_of("===== Save Complete! ("), "Behavior::save");
    EXPECT_TRUE(behavior_of("Fragile").execute("Nowhere.Update").is_nil());
    EXPECT_EQ(m_log.site_of("'Nowhere' is not a table"), "Behavior::execute");
}

TEST_F(BehaviorTest, TellReachesMessageHandlersAndPassesTheirErrorsBack) {
    load("Messages");
    frames(2); // Teller's first Update tells the Listener
    EXPECT_EQ(printed(m_log, "Listener heard"), std::vector<std::string>{"Listener heard hello"});
    EXPECT_EQ(printed(m_log, "Teller went on").size(), 1u);

    // A handler's error goes back into the telling script, which stops there.
    behavior_of("Teller")._set_string("Teller", "p_Message", "boom");
    frames(1);
    EXPECT_EQ(errors_containing(m_log, "Listener refused boom"), 1u);
    EXPECT_EQ(printed(m_log, "Teller went on").size(), 1u);

    // execute: a function's first result, nil and one ERROR line for anything missing.
    Behavior& teller = behavior_of("Teller");
    EXPECT_EQ(text_of(teller.execute("Teller.p_Message")), "<not text>");
    EXPECT_EQ(errors_containing(m_log, "'p_Message' is not a function"), 1u);
    EXPECT_TRUE(teller.execute("Nowhere.Update").is_nil());
    EXPECT_EQ(errors_containing(m_log, "'Nowhere' is not a table"), 1u);
    EXPECT_TRUE(teller.execute("Teller.Missing").is_nil());
    teller.tell_raw("function Teller.Answer() return 'answered', 'dropped' end");
    EXPECT_EQ(text_of(teller.execute("Teller.Answer")), "answered");
}

TEST_F(BehaviorTest, HandlerClosingItsOwnStateIsSafe) {
    LuaEnvironment& environment = *LuaEnvironment::get_instance();
    load("Destroyer");
    frames(2);
    // Each object destroys itself from its own key handler; the handlers finish, the objects go afterwards.
    environment.send_key_event('D', 1);
    EXPECT_EQ(printed(m_log, "Destroyer went on").size(), 2u);
    frames(1);
    EXPECT_TRUE(m_game.get_object_mgr()->get_objects().empty());
    EXPECT_EQ(environment.get_retired_count(), 0u);

    // The first handler empties the whole space: both objects are disabled and freed while its call runs.
    load("Destroyer");
    frames(2);
    const size_t before = printed(m_log, "Destroyer went on").size();
    environment.send_key_event('U', 1);
    EXPECT_EQ(printed(m_log, "Destroyer Shutdown").size(), 4u);
    EXPECT_EQ(printed(m_log, "Destroyer went on").size(), before + 1); // the second handler was dropped
    EXPECT_TRUE(m_game.get_object_mgr()->get_objects().empty());
    EXPECT_EQ(environment.get_retired_count(), 0u);
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 0u);
}

TEST_F(BehaviorTest, InitialisedBehaviorsAreListedAndFreedOnesDropped) {
    const size_t before = g_behaviors.size();
    load("Lifecycle");
    ASSERT_EQ(g_behaviors.size(), before + 1);
    EXPECT_EQ(g_behaviors.back().lock().get(), &behavior_of("Walker"));
    // Many level loads later, the list holds little more than the live ones.
    for (int i = 0; i < 200; ++i) {
        load("Messages");
    }
    size_t live = 0;
    for (const std::weak_ptr<Behavior>& entry : g_behaviors) {
        live += !entry.expired();
    }
    EXPECT_EQ(live, 2u);
    EXPECT_LT(g_behaviors.size(), 200u);
}

TEST_F(BehaviorTest, CloneRunsItsOwnCopyOfTheScripts) {
    load("Props");
    Behavior& hero = behavior_of("Hero");
    hero._set_string("Props", "p_Name", "Original");
    const std::shared_ptr<Component> clone = hero.clone_shared();
    Behavior& copy = *Behavior::cast_from_component(clone.get());
    EXPECT_TRUE(copy.has_script("Props"));
    EXPECT_EQ(copy._get_string("Props", "p_Name"), "Original");
    EXPECT_EQ(copy._get_number("Props", "p_Health"), 50.0);
    EXPECT_EQ(text_of(copy.execute("Props.Describe")), "Original 50 2.5 false text true"); // "Scripts" ran too
    copy._set_string("Props", "p_Name", "Copy");
    EXPECT_EQ(hero._get_string("Props", "p_Name"), "Original");
    EXPECT_TRUE(m_log.contains("===== Begin Rebuild ======"));
    EXPECT_TRUE(m_log.contains("===== Rebuild Complete! ("));
}

TEST_F(BehaviorTest, ScriptsAttachByNameAndUnload) {
    Object holder("Holder");
    Behavior& behavior = *holder.add_component<Behavior>();
    behavior.init();
    behavior.load_script("Props.lua", true);
    behavior.load_script("Helper", true); // runs, defines no table "Helper": not attached
    behavior.load_script("Lifecycle", true);
    EXPECT_TRUE(behavior.has_script("Props"));
    EXPECT_FALSE(behavior.has_script("Helper"));

    struct PropertyCase {
        const char* name;
        bool property;
    };
    const PropertyCase cases[] = {{"p_MaxSpeed", true}, {"sp_x", true},  {"temp_value", true},
                                  {"MaxSpeed", false},  {"x_p", false},  {"P_Upper", false}};
    for (const PropertyCase& c : cases) {
        EXPECT_EQ(Behavior::is_property_name(c.name), c.property) << c.name;
    }

    behavior._unload_script("Lifecycle");
    EXPECT_TRUE(m_log.contains("Unloaded script 'Lifecycle.lua'"));
    EXPECT_TRUE(behavior.has_script("Props"));
    EXPECT_FALSE(behavior.has_script("Lifecycle"));

    // Accessors of a script that is not attached do nothing.
    behavior._set_number("Lifecycle", "p_X", 3.0);
    EXPECT_EQ(behavior._get_number("Lifecycle", "p_X"), 0.0);
    EXPECT_FALSE(behavior._get_bool("Lifecycle", "p_X"));

    // Saving without attached scripts writes an empty object.
    Behavior empty;
    rapidjson::Document document(rapidjson::kObjectType);
    empty.save(document, document.GetAllocator());
    EXPECT_EQ(document.MemberCount(), 0u);
}

TEST_F(BehaviorTest, HandlersRegisteredAgainDuringADispatchStayOnceEach) {
    load("Toggler");
    frames(8); // the toggle, then Init, PostInit and updates again
    const std::size_t toggler = printed(m_log, "Toggler Update").size();
    const std::size_t second = printed(m_log, "StopSecond Update").size();
    ASSERT_GE(toggler, 3u);
    frames(3);
    EXPECT_EQ(printed(m_log, "Toggler Update").size(), toggler + 3);
    EXPECT_EQ(printed(m_log, "StopSecond Update").size(), second + 3);
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 0u);
}

TEST_F(BehaviorTest, AnUpdateThatSwitchesItsBehaviorOffEndsTheOthersOfThatDispatch) {
    // Both scripts' Update handlers sit in one list; the first empties it while the dispatch runs.
    load("Stopper");
    frames(4);
    EXPECT_EQ(printed(m_log, "StopFirst Update").size(), 1u);
    EXPECT_TRUE(printed(m_log, "StopSecond Update").empty());
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 0u);
}
