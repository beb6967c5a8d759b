// The console's commands, line by line as typed: what each line logs (level and message), what it changes,
// and the game commands against a small level with two Players and a LevelLoader.
#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "EditorFixture.h"
#include "Editor/Console/CommandParser.h"
#include "Editor/Console/ConsoleArguments.h"
#include "Core/EngineFeature.h"
#include "Editor/Console/ColorsCommand.h"
#include "Editor/Console/MotionBlurCommand.h"
#include "Editor/Console/WaveCommand.h"
#include "Graphics/PostProcessSettings.h"
#include "Graphics/Window.h"
#include "Scripting/LuaEnvironment.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Logged = std::vector<std::pair<int, std::string>>;

// Counts how often the console's "enable" and "disable" reach a feature. The name given to the
// base class is the word typed after the command and the one the help texts list.
class TestFeature : public EngineFeature {
public:
    TestFeature() : EngineFeature("testfeature") {}
    void on_enable() override { ++m_enables; }
    void on_disable() override { ++m_disables; }
    int m_enables = 0;
    int m_disables = 0;
};

// The messages of the lines a console kept: between the level prefix and "{FFFFFF} - ".
Logged messages(const ConsoleWindow& console) {
    Logged result;
    for (const ConsoleMessage& message : console.get_messages()) {
        const std::string& text = message.m_text;
        // The first ": " ends the level prefix and a later one belongs to the message:
        // "{00FF00}INFO: a: b" gives "a: b".
        const size_t colon = text.find(": ");
        // Searched from the back, so a message that itself contains this marker is cut at the last
        // one, not in its middle.
        const size_t end = text.rfind("{FFFFFF} - ");
        // A line without a prefix is kept from its first character.
        const size_t start = colon == std::string::npos ? 0 : colon + 2;
        // The second argument of substr is a length, hence end - start; without the end marker the
        // rest of the text is taken.
        result.emplace_back(message.m_level, text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return result;
}

// Gives each test its own copy of the console's data and points the global data and script folders
// at it. Tests type lines through run() and switch levels through load().
class CommandParserTest : public EditorFixture {
protected:
    CommandParserTest() {
        // The parser is one instance for the whole process, so the commands are registered by the
        // first test that finds none and are then shared by the later ones.
        if (CommandParser::get_instance().get_commands().empty()) {
            CommandParser::get_instance().register_commands();
        }
        // A copy, so that tests can write scripts of their own into the folder without changing
        // the fixtures.
        std::filesystem::copy("tests/fixtures/console/Data", m_data.path(), std::filesystem::copy_options::recursive);
        LevelMgr::set_data_folder(m_data.path().string());
        LuaEnvironment::set_script_folder(m_data.str() + "Scripts/");
    }
    ~CommandParserTest() override {
        // Both folders are static and outlive the fixture. This body runs before m_data is
        // destroyed, so the settings stop naming the temporary folder while it still exists.
        LevelMgr::set_data_folder("Data");
        LuaEnvironment::set_script_folder("Data/Scripts/");
    }

    // What the line logged, as (level, message) in order; the fixture's console takes the lines after it.
    Logged run(const std::string& line) {
        // Declared outside the block below, because the messages must outlive the capture they are
        // read from.
        Logged logged;
        {
            // A fresh capture for each line: what earlier commands logged can't appear in the
            // result.
            LogCapture capture;
            CommandParser::get_instance().parse(line);
            logged = messages(*capture.console());
        }
        // Has to follow the block: only once the capture has ended is the "Console" name given to
        // the fixture's own console.
        editor().add_window("Console", m_log.console());
        return logged;
    }

    void load(const std::string& level) {
        // This asks for the level; the update after it, with no time passing, lets the load happen
        // before the test goes on.
        game().get_level_mgr()->load(true, level);
        game().update(0.0f);
    }

    TempFolder m_data;
};

// Plain int copies of the levels, matching the first half of the pairs in Logged, so the tables
// can be written as {INFO, "text"}.
const int INFO = LOG_LEVEL_INFO;
const int WARNING = LOG_LEVEL_WARNING;
const int ERROR = LOG_LEVEL_ERROR;

} // namespace

TEST_F(CommandParserTest, LinesAndWhatTheyLog) {
    // Has to live as long as the table runs: "help enable" and "help disable" list it, and the
    // counts are read at the end.
    TestFeature feature;
    const std::string listing =
        "To view command-specific help:\n\thelp [command]\n\nAvailable commands:\n\thelp [command]\n\t"
        "slurp <path-to-file>\n\tquit\n\tenable <feature>\n\tdisable <feature>\n\tgod\n\theal [amount]\n\t"
        "hurt [amount]\n\teditor\n\twin_resize <width> <height>\n\tfullscreen\n\tcolors [speed]\n\t"
        "motion_blur [amount]\n\twave_effect [x_amount] [y_scale] [speed]\n\tend\n\tskip\nwith [] indicating "
        "optional parameters and <> indicating required parameters.";
    struct LineCase {
        const char* line;
        Logged logged;
    };
    // The order matters: "help disable" shows ENABLED only after "enable testfeature", and
    // DISABLED only after the disabling line. For win_resize, "wide tall" is read as 0x0 and
    // refused for its size, with the usage line after it, while 99999999999 doesn't fit an int and
    // gives the usage line alone. 320x179 and 320x180 lie on either side of the smallest height.
    // 1e39 is above the largest float, about 3.4e38.
    const LineCase cases[] = {
        {"HELP", {{INFO, listing}}},
        {"Help Quit", {{INFO, "Quits the game."}}},
        {"help foo", {{INFO, "Invalid Command \"foo\""}}},
        {"help a b", {{ERROR, "Usage: help [command]"}}},
        {"help\tquit", {}},   // a tab belongs to the command word: no command, so Lua, which logs its error
        {"slurp", {{ERROR, "Usage: slurp <path-to-file>"}}},
        {"slurp a b", {{ERROR, "Usage: slurp <path-to-file>"}}},
        {"slurp readme", {{ERROR, "Argument 1: not a valid file"}}},
        {"slurp x.txt", {{ERROR, "Argument 1: unrecognized file type"}}},
        {"help slurp", {{INFO, "Reads a file into the engine and passes it off to the appropriate system.\n\n"
                               "Acceptable file types:\n\t.lua\n\t.macro"}}},
        {"heal   ", {{ERROR, "Usage: heal [amount]"}}},
        {"print(1)", {{INFO, "1"}}},
        {"enable foo", {{ERROR, "Invalid editor feature 'foo'."}}},
        {"disable", {{ERROR, "Usage: disable <feature>"}}},
        {"enable testfeature", {}},
        {"help enable", {{INFO, "Enables an engine feature. Features currently available:\n\ttestfeature\n"}}},
        {"help disable", {{INFO, "Disables an engine feature. Features currently available:\n\ttestfeature\tENABLED\n"}}},
        {"disable testfeature", {}},
        {"help disable", {{INFO, "Disables an engine feature. Features currently available:\n\ttestfeature\tDISABLED\n"}}},
        {"motion_blur 250", {}},
        {"motion_blur nan", {{ERROR, "Usage: motion_blur [amount]"}}},
        {"colors 1e39", {{ERROR, "Usage: colors [speed]"}}},
        {"colors inf", {{ERROR, "Usage: colors [speed]"}}},
        {"wave_effect 1 nan", {{ERROR, "Usage: wave_effect [x_amount] [y_scale] [speed]"}}},
        {"win_resize 800", {{ERROR, "Usage: win_resize <width> <height>"}}},
        {"win_resize", {{ERROR, "Usage: win_resize <width> <height>"}}},
        {"win_resize 800 600 1", {{ERROR, "Usage: win_resize <width> <height>"}}},
        {"win_resize 99999999999 600", {{ERROR, "Usage: win_resize <width> <height>"}}},
        {"win_resize 10 10", {{ERROR, "Refused window size 10x10: the window is at least 320x180"},
                              {ERROR, "Usage: win_resize <width> <height>"}}},
        {"win_resize wide tall", {{ERROR, "Refused window size 0x0: the window is at least 320x180"},
                                  {ERROR, "Usage: win_resize <width> <height>"}}},
        {"win_resize 320 179", {{ERROR, "Refused window size 320x179: the window is at least 320x180"},
                                {ERROR, "Usage: win_resize <width> <height>"}}},
        {"win_resize 320 180", {}},   // no window here to resize
        {"help colors", {{INFO, "Colors"}, {INFO, "default speed is 1.0"}, {INFO, "calling with no arguments will toggle"}}},
        {"help god", {{INFO, "Toggles immortality."}}},
        {"help end", {{INFO, "Skips to the end of the game."}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const Logged logged = run(c.line);
        // Lua's wording is left open here: one line at error level is enough. The continue skips
        // the comparison with the empty list in the table.
        if (std::string(c.line) == "help\tquit") {
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0].first, ERROR);
            continue;
        }
        EXPECT_EQ(logged, c.logged);
    }
    // One call each: neither the help lines nor "enable foo" touched the feature.
    EXPECT_EQ(feature.m_enables, 1);
    EXPECT_EQ(feature.m_disables, 1);
}

TEST_F(CommandParserTest, LuaLinesKeepTheirCase) {
    // Lua tells Print from print. Were the line put into lower case, the second one would call the
    // built-in function and log "1" instead of "capital 1". It also shows that a global set by one
    // line is there for the next.
    run("Print = function(x) print('capital ' .. x) end");
    EXPECT_EQ(run("Print(1)"), (Logged{{INFO, "capital 1"}}));
}

TEST(EffectCommands, GivenValuesAreKeptInTheirRanges) {
    // The largest float below 100: floats between 64 and 128 lie 2^-17 apart, about 0.0000076. The
    // blur amount thus stays under 100, whereas the wave's x amount below may reach 100 itself.
    EXPECT_DOUBLE_EQ(MotionBlurCommand::to_amount(250.0f), 99.99999237060547);
    EXPECT_EQ(MotionBlurCommand::to_amount(-3.0f), 0.0f);
    EXPECT_EQ(MotionBlurCommand::to_amount(85.0f), 85.0f);
    EXPECT_EQ(ColorsCommand::to_speed(-1.0f), 0.0f);
    EXPECT_EQ(ColorsCommand::to_speed(2.5f), 2.5f);
    struct WaveCase {
        std::vector<float> given;
        WaveCommand::Values values;
    };
    // The values in force before the command; arguments left out keep them. With {150} only x
    // changes, to its limit of 100, and 0.01 and 1 stay.
    const WaveCommand::Values start{20.0f, 0.01f, 1.0f};
    const WaveCase cases[] = {
        {{150.0f}, {100.0f, 0.01f, 1.0f}},
        {{-1.0f, 2.0f}, {0.0f, 2.0f, 1.0f}},
        {{5.0f, -2.0f, 3.0f}, {5.0f, 0.0f, 3.0f}},
        {{5.0f, 2.0f, -3.0f}, {5.0f, 2.0f, 0.0f}},
    };
    for (const WaveCase& c : cases) {
        EXPECT_EQ(WaveCommand::to_values(c.given, start), c.values);
    }
}

TEST_F(CommandParserTest, EffectLinesChangeTheSettings) {
    PostProcessSettings& settings = get_post_process_settings();
    // The settings are shared by the whole process, so a copy is kept to put back at the end.
    const PostProcessSettings start = settings;
    run("motion_blur 250");
    EXPECT_TRUE(settings.m_motionBlurEnabled);
    EXPECT_DOUBLE_EQ(settings.m_motionBlurAmount, 99.99999237060547);
    // Without an argument the command toggles: the effect goes off, but its amount is remembered.
    run("motion_blur");
    EXPECT_FALSE(settings.m_motionBlurEnabled);
    EXPECT_DOUBLE_EQ(settings.m_motionBlurAmount, 99.99999237060547);
    run("motion_blur nan");
    run("colors 1e39");
    // Refused values switch nothing on: the blur stays off from the toggle above.
    EXPECT_FALSE(settings.m_motionBlurEnabled);
    EXPECT_FALSE(settings.m_colorsEnabled);
    run("colors -1");
    // A negative speed is raised to 0 rather than refused, so the effect is still switched on.
    EXPECT_TRUE(settings.m_colorsEnabled);
    EXPECT_EQ(settings.m_colorsSpeed, 0.0f);
    run("wave_effect 150");
    EXPECT_EQ(settings.m_waveXAmount, 100.0f);
    EXPECT_EQ(settings.m_waveYScale, start.m_waveYScale);
    run("wave_effect 5 inf");
    // One bad argument refuses the whole line: x keeps 100 and doesn't become 5, although the 5
    // could be read.
    EXPECT_EQ(settings.m_waveXAmount, 100.0f);
    settings = start;
}

TEST(ConsoleArguments, NumbersAreReadFromTheStartOfTheWord) {
    struct FloatCase {
        const char* word;
        std::optional<float> value;
    };
    // Leading blanks are skipped and trailing text is ignored, so "3abc" is 3. A word with no
    // number at its start, or with one that isn't finite as a float, gives no value.
    const FloatCase floats[] = {
        {"1.5", 1.5f}, {"  2", 2.0f}, {"3abc", 3.0f}, {"-3", -3.0f}, {"abc", std::nullopt},
        {"", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e39", std::nullopt},
    };
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(read_float_argument(c.word), c.value);
    }
    struct IntCase {
        const char* word;
        std::optional<int> value;
    };
    // Unlike the floats, a word without digits counts as 0; only a number outside the range of int
    // gives no value.
    const IntCase ints[] = {
        {"800", 800}, {"-5", -5}, {"+7", 7}, {"12px", 12}, {"px", 0}, {"", 0},
        {"99999999999", std::nullopt}, {"-99999999999", std::nullopt},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(read_int_argument(c.word), c.value);
    }
}

TEST_F(CommandParserTest, SlurpReachesTheFileAsTyped) {
    // The capitals are deliberate: on a file system that tells case apart, a path put into lower
    // case would not be found. The command word and the extension are accepted in any case.
    const std::filesystem::path script = m_data.path() / "Mixed" / "Case.Lua";
    std::filesystem::create_directories(script.parent_path());
    write_file(script, "print('slurped')");
    EXPECT_EQ(run("SLURP " + script.string()), (Logged{{INFO, "slurped"}}));
    const std::filesystem::path quoted = m_data.path() / "Two Words.lua";
    write_file(quoted, "print('quoted')");
    // The quotes keep the path with its blank together as one argument; unquoted, it would count
    // as two and give the usage line.
    EXPECT_EQ(run("slurp \"" + quoted.string() + "\""), (Logged{{INFO, "quoted"}}));
}

TEST_F(CommandParserTest, GameCommandsBeforeAndDuringPlay) {
    load("ConsoleGame");
    // Loaded with its components enabled: the game is being played.
    struct GameCase {
        const char* line;
        Logged logged;
    };
    // Run in order on one level, so the second "god" undoes the first. "hurt 007" hands the script
    // the integer 7, while the success line repeats the word as typed.
    const GameCase playing[] = {
        {"god", {{INFO, "God Mode: Enabled"}}},
        {"god", {{INFO, "God Mode: Disabled"}}},
        {"heal 10", {{INFO, "first healed integer 10"}, {INFO, "Healed for 10"}}},
        {"hurt 007", {{INFO, "first hurt integer 7"}, {INFO, "Hurt for 007"}}},
        {"heal 1.5", {{ERROR, "Amount is not a valid numerical value"}}},
        {"heal -3", {{ERROR, "Amount is not a valid numerical value"}}},
        {"heal", {{ERROR, "Usage: heal [amount]"}}},
        {"skip", {{INFO, "StartLoad ran"}, {INFO, "Skipped to next level"}}},
    };
    for (const GameCase& c : playing) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.logged);
    }
    // A script that raises: its error is logged, and no success.
    const Logged unlucky = run("heal 13");
    ASSERT_EQ(unlucky.size(), 1u);
    EXPECT_EQ(unlucky[0].first, ERROR);
    // Only the script's own text is looked for, since Lua may add to the message around it.
    EXPECT_NE(unlucky[0].second.find("unlucky heal"), std::string::npos);

    // Stopped (the editor's objects before a run): the scripts are idle.
    for (const auto& object : objects().get_objects()) {
        for (const auto& [id, component] : object->get_components()) {
            component->set_enabled(false);
        }
    }
    EXPECT_EQ(run("god"), (Logged{{ERROR, "Game must be running to use god!"}}));
    EXPECT_EQ(run("heal 1"), (Logged{{ERROR, "Game must be running to use heal!"}}));
    EXPECT_EQ(run("hurt 1"), (Logged{{ERROR, "Game must be running to use Hurt!"}}));
    EXPECT_EQ(run("skip"), (Logged{{ERROR, "Game must be running to use skip!"}}));

    // Here both objects exist but carry no script; in the level after it they are missing
    // altogether, which "hurt" reports as an error and "skip" only as a warning.
    load("Scriptless");
    EXPECT_EQ(run("god"), (Logged{{ERROR, "Player does not have Behavior component!"}}));
    EXPECT_EQ(run("skip"), (Logged{{ERROR, "LevelLoader does not have Behavior component!"}}));
    load("new_end_level");
    EXPECT_EQ(run("hurt 5"), (Logged{{ERROR, "Player not found!"}}));
    EXPECT_EQ(run("skip"), (Logged{{WARNING, "Level not skippable!"}}));
}

// The log names each line after the command's own function (the shared lookup included), as the commands'
// description gives them.
TEST_F(CommandParserTest, GameCommandLinesNameTheCommandsOwnFunctions) {
    struct SiteCase {
        const char* line;
        const char* message;
        const char* site;
    };
    const auto check = [](const SiteCase& c) {
        SCOPED_TRACE(c.line);
        // Uses a capture of its own instead of run(), which returns only levels and messages and
        // drops the site of each line.
        LogCapture capture;
        CommandParser::get_instance().parse(c.line);
        EXPECT_EQ(capture.site_of(c.message), c.site);
    };
    load("ConsoleGame");
    // A bad amount is reported by the call operator, while the healing or hurting and its success
    // line belong to the inner function.
    for (const SiteCase& c : {SiteCase{"heal 1.5", "Amount is not", "Heal::operator ()"},
                              SiteCase{"hurt x", "Amount is not", "Hurt::operator ()"},
                              SiteCase{"heal 10", "Healed for 10", "Heal::_heal"},
                              SiteCase{"hurt 2", "Hurt for 2", "Hurt::_hurt"},
                              SiteCase{"god", "God Mode: ", "GodMode::operator ()"}}) {
        check(c);
    }
    for (const auto& object : objects().get_objects()) {
        for (const auto& [id, component] : object->get_components()) {
            component->set_enabled(false);
        }
    }
    // "god" and "skip" check for a running game in their call operator, "heal" and "hurt" in the
    // inner function.
    for (const SiteCase& c : {SiteCase{"god", "Game must be running", "GodMode::operator ()"},
                              SiteCase{"heal 1", "Game must be running", "Heal::_heal"},
                              SiteCase{"hurt 1", "Game must be running", "Hurt::_hurt"},
                              SiteCase{"skip", "Game must be running", "Skip::operator ()"}}) {
        check(c);
    }
    load("new_end_level");
    check({"hurt 5", "Player not found!", "Hurt::_hurt"});
    check({"skip", "Level not skippable!", "Skip::operator ()"});
}

TEST_F(CommandParserTest, EndLoadsTheLastLevelEvenWhileEditing) {
    editor().create_object("Edited");
    // Unsaved edits: refused once with how to go on; the same line again goes ahead.
    const Logged refused{{WARNING, "The level has unsaved edits: save them first (Ctrl+S in the editor), or enter "
                                   "\"end\" again to lose them"}};
    // Kept to show that the refused "end" asked for no level.
    const std::string requested = game().get_level_mgr()->get_requested_level();
    EXPECT_EQ(run("end"), refused);
    EXPECT_EQ(game().get_level_mgr()->get_requested_level(), requested);
    EXPECT_EQ(run("end"), (Logged{{INFO, "Skipped end of game sequence"}}));
    // The command only requests the level: the edited objects stay until the next update replaces
    // them.
    EXPECT_EQ(objects().find_by_name("Edited") != nullptr, true);
    game().update(0.0f);
    EXPECT_EQ(game().get_level_mgr()->get_current_level(), "new_end_level");
    ASSERT_NE(objects().find_by_name("TheEnd"), nullptr);
    // The end level's components are enabled after the load, so it plays although the command was
    // given while editing.
    EXPECT_TRUE(objects().find_by_name("TheEnd")->get_components().begin()->second->is_enabled());
    EXPECT_EQ(objects().find_by_name("Edited"), nullptr);
}

// Each command that ends or replaces the level asks for itself: a refused "skip" does not let "quit" through.
TEST_F(CommandParserTest, QuitWithUnsavedEditsIsRefusedOnceAndNotAfterASave) {
    editor().create_object("Edited");
    // Both lines are first attempts, so both must be refused; the warning names the command that
    // has to be repeated.
    for (const char* line : {"skip", "quit"}) {
        SCOPED_TRACE(line);
        const Logged logged = run(line);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].first, WARNING);
        EXPECT_NE(logged[0].second.find(std::string("enter \"") + line + "\" again"), std::string::npos);
        EXPECT_TRUE(Engine::get_instance().m_running);
    }
    // The second "quit" in a row, which goes ahead in spite of the edits.
    run("quit");
    EXPECT_FALSE(Engine::get_instance().m_running);
    // The engine is shared by the whole process, so the flag is set again for what runs after
    // this.
    Engine::get_instance().m_running = true;

    history().mark_saved(); // as a save does
    // With nothing unsaved the first "quit" goes through at once and logs nothing.
    EXPECT_EQ(run("quit"), Logged{});
    EXPECT_FALSE(Engine::get_instance().m_running);
    Engine::get_instance().m_running = true;
}

TEST_F(CommandParserTest, EditorAndQuitAndTheSelectedObjectsScript) {
    // Remembered rather than assumed, so the test holds whichever state the editor starts in; two
    // toggles lead back to it.
    const bool active = editor().is_active();
    run("editor");
    EXPECT_NE(editor().is_active(), active);
    run("Editor");
    EXPECT_EQ(editor().is_active(), active);

    // An extra word doesn't stop "quit", unlike the commands that answer with their usage line.
    run("quit now");
    EXPECT_FALSE(Engine::get_instance().m_running);
    Engine::get_instance().m_running = true;

    // A line with an object selected runs in its script; one without a script falls back to the global state.
    load("ConsoleGame");
    editor().select_object(false, objects().get_objects().front());
    // The value comes from the selected object's script: "first" is the tag of the Player at the
    // front of the list.
    EXPECT_EQ(run("print(PlayerHealth.p_Tag)"), (Logged{{INFO, "first"}}));
    load("Scriptless");
    editor().select_object(false, objects().get_objects().front());
    EXPECT_EQ(run("print('global')"), (Logged{{INFO, "global"}}));
}
