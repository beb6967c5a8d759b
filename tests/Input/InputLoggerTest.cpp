// The input logger headless: macro files read, recorded and played through the loopback injector into the
// input manager's own callbacks, on a clock the test steps one frame at a time.
#include "Core/Log.h"
#include "FakeInputDevice.h"
#include "Input/InputLogger.h"
#include "Input/InputMgr.h"
#include "Scripting/ScriptFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int A = 65;
constexpr int RIGHT = 262;

// An event as the scripts would get it: 'K' key event, 'M' mouse-button event, with the frame it came in.
struct Sent {
    char kind;
    int code;
    int state;
    int frame;
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& s, std::ostream* os) { *os << s.kind << s.code << ":" << s.state << "@" << s.frame; }

// A macro event as one short text: "K65 38 1 @0.5" or "M0 1 (960,540) @1.25".
std::string describe(const MacroEvent& e) {
    std::ostringstream text;
    if (e.isMouse) {
        text << "M" << e.code << " " << e.action << " (" << e.x << "," << e.y << ")";
    } else {
        text << "K" << e.code << " " << e.scancode << " " << e.action;
    }
    text << " @" << e.delay;
    return text.str();
}

std::vector<std::string> describe_all(const std::vector<MacroEvent>& events) {
    std::vector<std::string> texts;
    for (const MacroEvent& e : events) {
        texts.push_back(describe(e));
    }
    return texts;
}

// The logger and the input manager on the test's clock, with a window that reports nothing down unless the
// test says so; everything back to clean afterwards.
class InputLoggerTest : public testing::Test {
protected:
    void SetUp() override {
        input.reset();
        input.get_hooks() = InputHooks();
        input.set_device(std::make_unique<FakeInputDevice>(realKeys, realButtons));
        logger.reset();
        logger.hook_input();
        logger.set_up(folder.str() + "InputLog.macro", [this] { return now; });
        InputHooks& hooks = input.get_hooks();
        hooks.m_keyEvent = [this](int key, int state) { sent.push_back({'K', key, state, frames}); };
        hooks.m_mouseButtonEvent = [this](int button, int state) { sent.push_back({'M', button, state, frames}); };
    }
    // The hooks as the program has them.
    void TearDown() override {
        logger.reset();
        input.reset();
        input.get_hooks() = InputHooks();
        LuaEnvironment::get_instance()->hook_input();
        logger.hook_input();
        input.set_device(nullptr);
    }

    // One frame as Engine::update runs the input: the clock moves on, the events are polled (the test feeds
    // real ones before), the injected ones delivered, playback plays, `during` queries what the spaces would
    // see, and the states advance at the end.
    void frame(const std::function<void()>& during = {}) {
        ++frames;
        now += FRAME;
        logger.deliver_injected();
        logger.update();
        if (during) {
            during();
        }
        input.update();
    }
    void frames_until_idle(int limit = 1000) {
        for (int i = 0; i < limit && logger.get_state() != IDLE; ++i) {
            frame();
        }
    }
    void play(const std::string& macro) {
        write_file(folder.path() / "test.macro", macro);
        logger.start_playback((folder.path() / "test.macro").string());
    }

    InputMgr& input = InputMgr::get_instance();
    InputLogger& logger = InputLogger::get_instance();
    TempFolder folder;
    double now = 0.0;
    int frames = 0;
    std::set<int> realKeys;
    std::set<int> realButtons;
    std::vector<Sent> sent;
};

TEST(InputLoggerRead, MacroLinesTable) {
    struct ReadCase {
        const char* name;
        const char* text;
        std::vector<std::string> events;
        std::vector<std::string> errors;   // without the path
    };
    const ReadCase cases[] = {
        {"delay then key", "0.5\n65 38 1\n", {"K65 38 1 @0.5"}, {}},
        {"the recorded click", "1.250000\n0 1 960.000000 540.000000\n0.083333\n0 0 960.000000 540.000000\n",
         {"M0 1 (960,540) @1.25", "M0 0 (960,540) @0.083333"}, {}},
        {"key after mouse is a key", "0 1 10 20\n65 38 0\n", {"M0 1 (10,20) @0", "K65 38 0 @0"}, {}},
        {"event before any delay waits 0", "65 38 1\n", {"K65 38 1 @0"}, {}},
        {"a delay stays in force", "0.25\n65 38 1\n65 38 0\n", {"K65 38 1 @0.25", "K65 38 0 @0.25"}, {}},
        {"0 words", "\n65 38 1\n", {"K65 38 1 @0"}, {":1 Incorrect number of tokens."}},
        {"only blanks", "   \n", {}, {":1 Incorrect number of tokens."}},
        {"2 words", "0.5\n65 38\n66 0 1\n", {"K66 0 1 @0.5"}, {":2 Incorrect number of tokens."}},
        {"5 words", "0 1 2 3 4\n", {}, {":1 Incorrect number of tokens."}},
        {"two blanks make an empty word", "65  38 1\n", {}, {}},
        {"non-number words skip their line", "abc\n0.5\n65 x 1\n1.5 38 1\n0 1 x 2\n66 0 1\n", {"K66 0 1 @0.5"}, {}},
        {"numbers out of range or not finite", "inf\n99999999999 0 1\n0 1 1e39 0\n0 1 nan 0\n66 0 1\n",
         {"K66 0 1 @0"}, {}},
        {"button 9 refused", "9 1 0 0\n-1 0 0 0\n7 1 0 0\n", {"M7 1 (0,0) @0"},
         {":1 Invalid mouse button.", ":2 Invalid mouse button."}},
        {"CR LF", "0.5\r\n65 38 1\r\n0 1 3 4\r\n", {"K65 38 1 @0.5", "M0 1 (3,4) @0.5"}, {}},
        {"a mouse line keeps the scan code", "65 38 1\n0 1 3 4\n", {"K65 38 1 @0", "M0 1 (3,4) @0"}, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::istringstream in(c.text);
        EXPECT_EQ(describe_all(InputLogger::read_macro(in, "m.macro")), c.events);
        std::vector<std::string> errors;
        for (const std::string& line : log.lines(LOG_LEVEL_ERROR)) {
            const size_t start = line.find("m.macro");
            const size_t end = line.find(" - ", start);
            errors.push_back(line.substr(start + 7, end - start - 7));
        }
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 0u);
    }
    // The scan code a mouse line leaves alone is the pending one, and it shows in the event.
    std::istringstream in("65 38 1\n0 1 3 4\n");
    EXPECT_EQ(InputLogger::read_macro(in, "m.macro").back().scancode, 38);
}

// The reader's lines are the playback's: a reader of the log looks for start_playback.
TEST(InputLoggerRead, ErrorsNameStartPlaybackAsTheirCallSite) {
    LogCapture log;
    std::istringstream in("0 1 2 3 4\n9 1 0 0\n");
    InputLogger::read_macro(in, "m.macro");
    EXPECT_EQ(log.site_of("Incorrect number of tokens."), "InputLogger::start_playback");
    EXPECT_EQ(log.site_of("Invalid mouse button."), "InputLogger::start_playback");
}

TEST_F(InputLoggerTest, RecordingWritesTheFormatExactly) {
    now = 1.0;
    logger.enable();
    EXPECT_EQ(logger.get_state(), RECORDING);
    InputMgr::_cursor_enter_callback(nullptr, 1);
    InputMgr::_cursor_pos_callback(nullptr, 960.0, 540.0);
    // The first delay counts from the set-up, not from switching recording on.
    now = 1.25;
    InputMgr::_mouse_button_callback(nullptr, 0, 1, 0);
    now = 1.25 + 0.083333;
    InputMgr::_mouse_button_callback(nullptr, 0, 0, 0);
    now = 2.0;
    InputMgr::_key_callback(nullptr, A, 38, 1, 0);
    InputMgr::_key_callback(nullptr, A, 38, 2, 0);
    logger.disable();
    EXPECT_EQ(logger.get_state(), IDLE);
    // Nothing after the recording stopped.
    InputMgr::_key_callback(nullptr, A, 38, 0, 0);
    EXPECT_EQ(read_file(folder.path() / "InputLog.macro"), "1.250000\n0 1 960.000000 540.000000\n"
                                                           "0.083333\n0 0 960.000000 540.000000\n"
                                                           "0.666667\n65 38 1\n"
                                                           "0.000000\n65 38 2\n");
    // Recording again starts the file anew.
    logger.enable();
    InputMgr::_key_callback(nullptr, A, 38, 0, 0);
    logger.disable();
    EXPECT_EQ(read_file(folder.path() / "InputLog.macro"), "0.000000\n65 38 0\n");
}

TEST_F(InputLoggerTest, RecordingToAFolderThatCannotHoldTheFileIsAnError) {
    LogCapture log;
    logger.set_up((folder.path() / "missing" / "InputLog.macro").string(), [this] { return now; });
    logger.enable();
    InputMgr::_key_callback(nullptr, A, 38, 1, 0);
    logger.disable();
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
    EXPECT_TRUE(log.contains("could not be opened for recording"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST_F(InputLoggerTest, PacingOneEventPerFrameDelaysFromTheLastRestart) {
    // Nobody updated since the set-up at 0: the first delay is already over when playback starts.
    now = 0.5;
    play("0.5\n65 0 1\n0.001\n66 0 1\n0.05\n67 0 1\n");
    EXPECT_EQ(logger.get_state(), PLAYING);
    frames_until_idle();
    // Injected in frames 1, 2 and 5, each delivered at the next polling and sent at that frame's end: 1 ms
    // apart still means a frame apart; 0.05 s is three frames of 1/60.
    const std::vector<Sent> expected = {{'K', 65, PRESSED, 2}, {'K', 66, PRESSED, 3}, {'K', 65, HELD, 3},
                                        {'K', 66, HELD, 4},    {'K', 65, HELD, 4},    {'K', 66, HELD, 5},
                                        {'K', 65, HELD, 5}};
    EXPECT_EQ(sent, expected);
    frame();
    EXPECT_EQ(sent.at(expected.size()), (Sent{'K', 67, PRESSED, 6}));
}

TEST_F(InputLoggerTest, MouseLinesPlayAsTheirButtons) {
    LogCapture log;
    int entered = 0;
    const int listener = input.get_cursor_entered().add([&] { ++entered; });
    play("1 1 10 20\n0 0 30 40\n0 2 50 60\n2 1 5 6\n65 0 1\n");
    frame();
    EXPECT_EQ(entered, 0);
    frame();
    // The cursor entered the window before the first click, as a real pointer would.
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(input.is_mouse_in_window());
    EXPECT_EQ(input.get_mouse_pos(), glm::vec2(10.0f, 20.0f));
    frames_until_idle();
    frame();
    input.get_cursor_entered().remove(listener);
    // Action 2 injects nothing, but takes its frame: the next click comes a frame later. The macro ends with
    // the right button down: it lets go with the last event.
    const std::vector<Sent> expected = {{'M', 1, PRESSED, 2}, {'M', 0, RELEASED, 3}, {'M', 1, PRESSED, 5},
                                        {'M', 1, RELEASED, 6}, {'K', 65, PRESSED, 6}};
    std::vector<Sent> presses;
    for (const Sent& s : sent) {
        if (s.kind == 'M' || s.state == PRESSED) {
            presses.push_back(s);
        }
    }
    EXPECT_EQ(presses, expected);
    EXPECT_EQ(input.get_mouse_pos(), glm::vec2(5.0f, 6.0f));
    EXPECT_EQ(entered, 1);
    ASSERT_EQ(log.count(LOG_LEVEL_WARNING), 1u);
    EXPECT_TRUE(log.contains("Invalid mouse state received"));
    EXPECT_TRUE(log.contains("InputLogger::update"));
}

TEST_F(InputLoggerTest, KeysOutsideTheWindowLibrarysRangeAreWarnedAbout) {
    LogCapture log;
    play("400 0 1\n-1 0 1\n65 0 7\n65 0 1\n");
    frames_until_idle();
    frame();
    // (The console keeps the braces; its file copy leaves brace groups out.)
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 3u);
    for (const char* code : {"{ 400 }", "{ -1 }", "{ 65 }"}) {
        EXPECT_TRUE(log.contains(std::string("Error simulating keypress -> ") + code)) << code;
    }
    EXPECT_EQ(sent, (std::vector<Sent>{{'K', 65, PRESSED, 5}}));
}

TEST_F(InputLoggerTest, ButtonHeldByAMacroStaysHeldUntilItsRelease) {
    play("0 1 0 0\n0.25\n0 0 0 0\n");
    int pressedIn = 0;
    int releasedIn = 0;
    int held = 0;
    for (int i = 0; i < 25; ++i) {
        frame([&] {
            pressedIn = input.mouse_pressed(0) ? frames : pressedIn;
            releasedIn = input.mouse_released(0) ? frames : releasedIn;
            held += input.mouse_down(0) ? 1 : 0;
        });
    }
    // Injected in frame 1, pressed in 2; the release is injected 15 frames after the press and delivered in
    // frame 17, so 17 still reads held and 18 released. The window never reported the button down.
    EXPECT_EQ(pressedIn, 2);
    EXPECT_EQ(held, 15);
    EXPECT_EQ(releasedIn, 18);
}

TEST_F(InputLoggerTest, KeyInjectedDownForThirtyFramesIsDownAndSendsKeyDownEachFrame) {
    play("65 0 1\n0.5\n65 0 0\n");
    int downFrames = 0;
    for (int i = 0; i < 40; ++i) {
        frame([&] { downFrames += input.key_down(A) ? 1 : 0; });
    }
    std::vector<Sent> expected = {{'K', A, PRESSED, 2}};
    for (int f = 3; f <= 32; ++f) {
        expected.push_back({'K', A, HELD, f});
    }
    expected.push_back({'K', A, RELEASED, 33});
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(downFrames, 30);
}

TEST_F(InputLoggerTest, RealReleaseLetsGoOfAKeyThePlaybackHolds) {
    play("65 0 1\n60\n66 0 1\n");   // still playing a minute later
    frame();
    frame();
    frame([&] { EXPECT_TRUE(input.key_down(A)); });
    // The player presses and releases the same key: the injected hold ends with it.
    InputMgr::_key_callback(nullptr, A, 0, 0, 0);
    frame([&] { EXPECT_TRUE(input.key_down(A)); });
    frame([&] { EXPECT_TRUE(input.key_released(A)); });
}

TEST_F(InputLoggerTest, KeysArriveAsTheWindowLibraryWouldHandThem) {
    // Pressed twice, released twice: the second press is a repeat, the second release nothing at all.
    play("65 0 1\n65 0 1\n65 0 0\n65 0 0\n66 0 0\n");
    std::vector<int> actions;
    input.get_hooks().m_recordKey = [&](int, int, int action) { actions.push_back(action); };
    frames_until_idle();
    frame();
    EXPECT_EQ(actions, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(input.get_keys().size(), 0u);
}

TEST_F(InputLoggerTest, MissingFileIsIdleAfterOneUpdateAndQueuedEventsStayInFront) {
    LogCapture log;
    logger.start_playback((folder.path() / "nope.macro").string());
    EXPECT_EQ(logger.get_state(), PLAYING);
    frame();
    EXPECT_EQ(logger.get_state(), IDLE);
    EXPECT_EQ(log.count(LOG_LEVEL_INFO) + log.count(LOG_LEVEL_WARNING), 0u);
    ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u) << "one line naming the file";
    EXPECT_TRUE(log.contains("Cannot play the macro '" + (folder.path() / "nope.macro").string() +
                             "': No such file or directory"));

    // Stopped halfway, then a second macro: the rest of the first plays before it.
    play("0.5\n65 0 1\n66 0 1\n");
    logger.disable();
    play("67 0 1\n");
    ASSERT_EQ(logger.get_events().size(), 3u);
    EXPECT_EQ(logger.get_events().front().code, 65);
    EXPECT_EQ(logger.get_events().back().code, 67);
}

TEST_F(InputLoggerTest, NothingPlayedIsRecordedAgain) {
    logger.enable();
    play("65 0 1\n0 1 3 4\n");
    frames_until_idle();
    frame();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const Sent& s) { return s.kind == 'K' && s.state == PRESSED; }));
    logger.disable();
    EXPECT_EQ(read_file(folder.path() / "InputLog.macro"), "");
}

// Keys and clicks fed through the callbacks while recording, replayed from the file: the same input states
// frame by frame and the same script events in the same order.
TEST_F(InputLoggerTest, RecordedInputReplaysToTheSameStatesAndScriptEvents) {
    glue::State lua = make_bound_state();
    ASSERT_TRUE(lua.run(R"lua(
        said = {}
        local function log(name) return function(code) said[#said + 1] = name .. " " .. code end end
        onKeyPress, onKeyDown, onKeyRelease = log("KeyPress"), log("KeyDown"), log("KeyRelease")
        onMousePress, onMouseRelease = log("MousePress"), log("MouseRelease")
    )lua").ok());
    Listeners listeners(lua);
    listeners.add(KEY_PRESS, "onKeyPress");
    listeners.add(KEY_DOWN, "onKeyDown");
    listeners.add(KEY_RELEASE, "onKeyRelease");
    listeners.add(MOUSE_PRESS, "onMousePress");
    listeners.add(MOUSE_RELEASE, "onMouseRelease");
    LuaEnvironment::get_instance()->hook_input();

    // What the player does, frame by frame; the window reports what is held.
    struct Raw {
        int frame;
        bool isMouse;
        int code;
        int action;
        float x = 0.0f, y = 0.0f;
    };
    const std::vector<Raw> script = {
        {1, false, A, 1},          {4, false, A, 0},        {6, true, 0, 1, 100, 200}, {8, true, 0, 0, 100, 200},
        {9, false, RIGHT, 1},      {10, true, 1, 1, 300, 400}, {13, false, RIGHT, 0}, {15, true, 1, 0, 300, 400},
    };
    // Each frame's queries as one text, from the first frame that tracks anything to the last.
    auto states = [&] {
        std::string text;
        for (int code : {A, RIGHT}) {
            text += std::to_string(input.key_pressed(code)) + std::to_string(input.key_down(code)) +
                    std::to_string(input.key_released(code));
        }
        for (int button : {0, 1}) {
            text += std::to_string(input.mouse_pressed(button)) + std::to_string(input.mouse_down(button)) +
                    std::to_string(input.mouse_released(button));
        }
        return text;
    };
    auto trimmed = [](std::vector<std::string> seen) {
        const std::string nothing(12, '0');
        while (!seen.empty() && seen.front() == nothing) seen.erase(seen.begin());
        while (!seen.empty() && seen.back() == nothing) seen.pop_back();
        return seen;
    };

    std::vector<std::string> recorded;
    logger.enable();
    for (int f = 1; f <= 20; ++f) {
        for (const Raw& raw : script) {
            if (raw.frame != f) continue;
            if (raw.isMouse) {
                if (!input.is_mouse_in_window()) InputMgr::_cursor_enter_callback(nullptr, 1);
                InputMgr::_cursor_pos_callback(nullptr, raw.x, raw.y);
                if (raw.action == 1) realButtons.insert(raw.code); else realButtons.erase(raw.code);
                InputMgr::_mouse_button_callback(nullptr, raw.code, raw.action, 0);
            } else {
                if (raw.action == 1) realKeys.insert(raw.code); else realKeys.erase(raw.code);
                InputMgr::_key_callback(nullptr, raw.code, raw.code + 1000, raw.action, 0);
            }
        }
        frame([&] { recorded.push_back(states()); });
    }
    logger.disable();
    const std::string live = lua_eval(lua, "table.concat(said, ', ')");
    ASSERT_EQ(live, "KeyPress 65, KeyDown 65, KeyDown 65, KeyDown 65, KeyRelease 65, MousePress 0, "
                    "MouseRelease 0, KeyPress 262, MousePress 1, KeyDown 262, KeyDown 262, KeyDown 262, "
                    "KeyDown 262, KeyRelease 262, MouseRelease 1");

    input.reset();
    ASSERT_TRUE(lua.run("said = {}").ok());
    logger.start_playback(logger.get_macro_path());
    std::vector<std::string> replayed;
    for (int f = 1; f <= 30; ++f) {
        frame([&] { replayed.push_back(states()); });
    }
    EXPECT_EQ(logger.get_state(), IDLE);
    EXPECT_EQ(lua_eval(lua, "table.concat(said, ', ')"), live);
    EXPECT_EQ(trimmed(replayed), trimmed(recorded));
}

} // namespace
