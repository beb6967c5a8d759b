/*
 * Follows log lines from the LOG_ macros to a ConsoleWindow, its Console.log and plain LogSink
 * objects, and checks how function and file names are cut for them. The fixture fixes the clock
 * and registers a console over a temporary folder, so whole lines can be compared. The time
 * source, the editor's windows and the sink list outlive a single test, so tests undo their setup
 * or first remove the console. Lines logged without a receiver wait for the next one, so a new
 * console may already hold lines from earlier tests.
 */
#include "Core/Log.h"
#include "Core/LogSink.h"
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/LevelEditor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string fixed_morning() { return "09:05:03"; }

// Gives the macros three kinds of member function to name: a plain one, a template and a call
// operator. The names are part of the strings expected in FunctionNamesFromPrettyNames.
struct Greeter {
    void greet() { LOG_WARNING("hello ", 3); }
    template <class T>
    void templated(T v) { LOG_INFO("value ", v); }
    void operator()() { LOG_INFO("called"); }
};

class LogFileTest : public testing::Test {
protected:
    // The order matters: the file size is read last, so that whatever creating and registering the
    // console writes falls before m_start and stays out of log_text().
    void SetUp() override {
        set_log_time_source(&fixed_morning);
        m_console = std::make_shared<ConsoleWindow>(glm::vec2(0.0f), glm::vec2(700, 400), "~", m_folder.str());
        LevelEditor::get_instance().add_window("Console", m_console);
        m_start = read_file(m_folder.path() / "Console.log").size();   // lines kept from before the console
    }
    // Undoes both global settings; otherwise later tests would still log to this console and with
    // the fixed time.
    void TearDown() override {
        LevelEditor::get_instance().add_window("Console", nullptr);
        set_log_time_source(nullptr);
    }
    // Returns only what this test wrote. substr throws std::out_of_range if the file has become
    // shorter than m_start.
    std::string log_text() const { return read_file(m_folder.path() / "Console.log").substr(m_start); }

    // Declared before m_console, so it is destroyed after the fixture's reference to the console
    // that writes into this folder.
    TempFolder m_folder;
    std::shared_ptr<ConsoleWindow> m_console;
    size_t m_start = 0;
};

} // namespace

TEST_F(LogFileTest, LineFormatInConsoleLog) {
    LOG_INFO("Initializing Engine");
    // Arguments are joined without separators, so the blanks belong to the strings. Doubles keep
    // six significant digits: 1234567.0 becomes 1.23457e+06.
    LOG_ERROR("level ", 2.5, " took ", 0.25, " seconds, ", -3, " items, ", 1234567.0);
    // Without arguments the message is empty, which leaves two blanks between "WARNING:" and the
    // dash.
    LOG_WARNING();
    const std::string text = log_text();
    // regex_match must cover the whole text, so an extra line or a colour tag in the file fails
    // the test. Only the source line numbers are left open, as \d+.
    const std::regex expected(
        "09:05:03 - INFO: Initializing Engine - LogTest\\.cpp LogFileTest_LineFormatInConsoleLog_Test::TestBody:\\d+\n"
        "09:05:03 - ERROR: level 2\\.5 took 0\\.25 seconds, -3 items, 1\\.23457e\\+06 - LogTest\\.cpp "
        "LogFileTest_LineFormatInConsoleLog_Test::TestBody:\\d+\n"
        "09:05:03 - WARNING:  - LogTest\\.cpp LogFileTest_LineFormatInConsoleLog_Test::TestBody:\\d+\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    // The kept line has its colour tags.
    EXPECT_EQ(m_console->get_messages().at(m_console->get_messages().size() - 3).m_text.rfind("09:05:03 - {00FF00}INFO: Initializing Engine{FFFFFF} - LogTest.cpp ", 0), 0u);
}

// A line equal to the newest one raises that entry's count instead of adding an entry, while the
// file still gets every copy.
TEST_F(LogFileTest, RepeatedLineIsCountedButWrittenEachTime) {
    for (int i = 0; i < 3; ++i) {
        m_console->add_line(0, "same");
    }
    // The level differs but the text does not, so this still counts as a repeat, and the entry
    // keeps its first level, 0.
    m_console->add_line(2, "same");
    const auto& messages = m_console->get_messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().m_text, "same");
    // Four calls give 3, because the first call creates the entry and only the later ones are
    // counted.
    EXPECT_EQ(messages.back().m_repeatCount, 3);
    EXPECT_EQ(messages.back().m_level, 0);
    // Lines handed over from earlier tests may come before the entry, so the size need not be 1.
    EXPECT_TRUE(messages.size() == 1 || messages[messages.size() - 2].m_text != "same");
    EXPECT_EQ(log_text(), "same\nsame\nsame\nsame\n");
}

TEST_F(LogFileTest, KeepsNewest199Lines) {
    for (int i = 0; i < 250; ++i) {
        m_console->add_line(0, "line " + std::to_string(i));
    }
    const auto& messages = m_console->get_messages();
    ASSERT_EQ(messages.size(), 199u);
    EXPECT_EQ(messages.front().m_text, "line 51");
    EXPECT_EQ(messages.back().m_text, "line 249");
}

// A group in braces is dropped whatever it contains, so the blanks on both sides of "{not a tag}"
// remain as two. An unclosed brace drops the rest of its line. Percent signs come through as plain
// text.
TEST_F(LogFileTest, FileCopyDropsBraceGroupsAndKeepsPercent) {
    m_console->add_line(0, "a{00FF00}b{FFFFFF}c");
    m_console->add_line(0, "%d %s {not a tag} x");
    m_console->add_line(0, "open { never closed");
    EXPECT_EQ(log_text(), "abc\n%d %s  x\nopen \n");
}

TEST_F(LogFileTest, FunctionNamesFromPrettyNames) {
    Greeter greeter;
    greeter.greet();
    greeter.templated(0.5);
    greeter();
    // A lambda is logged under the name of the function around it, here TestBody.
    [] { LOG_INFO("in a lambda"); }();
    std::string text;
    // Joins the kept messages, colour tags included, so each search below can run from the level
    // to the colon before the line number.
    for (const ConsoleMessage& m : m_console->get_messages()) text += m.m_text + "\n";
    EXPECT_NE(text.find("WARNING: hello 3{FFFFFF} - LogTest.cpp {anonymous}::Greeter::greet:"), std::string::npos) << text;
    EXPECT_NE(text.find("INFO: value 0.5{FFFFFF} - LogTest.cpp {anonymous}::Greeter::templated:"), std::string::npos) << text;
    EXPECT_NE(text.find("INFO: called{FFFFFF} - LogTest.cpp {anonymous}::Greeter::operator ():"), std::string::npos) << text;
    EXPECT_NE(text.find("INFO: in a lambda{FFFFFF} - LogTest.cpp LogFileTest_FunctionNamesFromPrettyNames_Test::TestBody:"),
              std::string::npos) << text;
}

// The hard cases are a return type with a blank inside its angle brackets, template arguments that
// must go, and operator(), whose first pair of parentheses belongs to the name.
TEST(Log, FunctionNameTable) {
    struct NameCase {
        const char* pretty;
        const char* name;
    };
    const NameCase cases[] = {
        {"void Engine::init()", "Engine::init"},
        {"static Engine& Engine::get_instance()", "Engine::get_instance"},
        {"bool LevelMgr::_load(const std::string&, bool)", "LevelMgr::_load"},
        {"int Foo::bar() const", "Foo::bar"},
        {"std::map<int, int> Foo<T>::baz(int) [with T = float]", "Foo::baz"},
        {"void Slurp::operator()()", "Slurp::operator ()"},
        {"Engine::init()::<lambda(int)>", "Engine::init"},
        {"int main()", "main"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.pretty);
        EXPECT_EQ(log_function_name(c.pretty), c.name);
    }
    // Both kinds of slash end a folder name, whichever platform runs the test.
    EXPECT_EQ(log_file_name("C:\\Game\\Source\\Engine.cpp"), "Engine.cpp");
    EXPECT_EQ(log_file_name("/src/Source/Core/Log.cpp"), "Log.cpp");
    EXPECT_EQ(log_file_name("Plain.cpp"), "Plain.cpp");
}

TEST(Log, TimeStringShape) {
    EXPECT_TRUE(std::regex_match(get_time_string(), std::regex("\\d\\d:\\d\\d:\\d\\d")));
}

TEST(Log, LinesBeforeTheConsoleAreHandedOver) {
    LevelEditor::get_instance().add_window("Console", nullptr);
    LOG_INFO("early line");
    LogCapture capture;
    LOG_INFO("first line with a console");
    // At least two, not exactly two, since lines from earlier tests may have been waiting as well.
    ASSERT_GE(capture.console()->get_messages().size(), 2u);
    EXPECT_TRUE(capture.contains("early line"));
    EXPECT_TRUE(capture.contains("first line with a console"));
}

namespace {

// A sink that keeps the plain lines it receives.
struct RecordingSink : LogSink {
    void add_line(int, const std::string& line) override { m_lines.push_back(line); }
    // Searches for a part of a line, because a logged line also carries time, level and place.
    bool holds(const std::string& text) const {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::vector<std::string> m_lines;
};

} // namespace

// The sink list below the editor: every joined sink receives each line; one that left, or that is gone without
// leaving, receives nothing more, and with none left lines wait for the next one.
TEST(Log, SinksJoinLeaveAndDisappear) {
    // A console still registered would take the line meant to wait for a later sink.
    LevelEditor::get_instance().add_window("Console", nullptr);
    auto first = std::make_shared<RecordingSink>();
    auto second = std::make_shared<RecordingSink>();
    join_log_sinks(first);
    join_log_sinks(second);
    LOG_INFO("to both");
    EXPECT_TRUE(first->holds("to both"));
    EXPECT_TRUE(second->holds("to both"));

    // The first sink stays alive here, so only leaving can explain that it receives nothing more.
    leave_log_sinks(first.get());
    LOG_INFO("to the second");
    EXPECT_FALSE(first->holds("to the second"));
    EXPECT_TRUE(second->holds("to the second"));

    second.reset();   // gone without leaving
    LOG_INFO("kept for later");
    auto later = std::make_shared<RecordingSink>();
    join_log_sinks(later);
    EXPECT_TRUE(later->holds("kept for later"));
    // Waiting lines go to the sink that joins, not back to one that left.
    EXPECT_FALSE(first->holds("kept for later"));
    leave_log_sinks(later.get());
}
