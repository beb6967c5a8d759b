/*
 * Drives the InputMgr singleton through its static window callbacks and checks what scripts would
 * see. A fixture puts in a fake device and hooks that append to one list, and its small helpers
 * change the simulated down state before they fire a callback. The main test plays tables of
 * frames: raw events first, then queries, then the update, then a comparison of the collected
 * events. The remaining tests cover recording, cursor, scroll, playback and the script constants.
 * Because the manager is shared by the whole program, each fixture test has to start from a reset
 * and end with its hooks removed.
 */
#include "FakeInputDevice.h"
#include "Input/InputMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int A = 65;
constexpr int B = 66;
constexpr int LMB = 0;

// The keys and buttons the window reports down; the test driver keeps them in step with the raw events.
struct DownState {
    std::set<int> keys;
    std::set<int> buttons;
};

// An event as the scripts would get it: 'K' key event, 'M' mouse-button event.
struct Sent {
    char kind;
    int code;
    int state;
    bool operator==(const Sent&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints readable
// entries such as K65:1 for a press of A.
void PrintTo(const Sent& s, std::ostream* os) { *os << s.kind << s.code << ":" << s.state; }

// Sets up the singleton with a fake window and hooks that record what they hear; leaves it clean.
class InputMgrTest : public testing::Test {
protected:
    void SetUp() override { start_fresh(); }
    // The singleton outlives the fixture, while the hooks capture `this` and the device was built
    // from the fixture's sets. Both must be dropped here, before those members are destroyed.
    void TearDown() override {
        input.reset();
        input.get_hooks() = InputHooks();
        input.set_device(nullptr);
    }

    // Also called before each timeline, since some of them end with a key still down. It installs
    // the two event hooks only and leaves `sent` alone; the timeline loop empties that list
    // itself.
    void start_fresh() {
        input.reset();
        down = DownState();
        input.set_device(std::make_unique<FakeInputDevice>(down.keys, down.buttons));
        InputHooks& hooks = input.get_hooks();
        hooks.m_keyEvent = [this](int key, int state) { sent.push_back({'K', key, state}); };
        hooks.m_mouseButtonEvent = [this](int button, int state) { sent.push_back({'M', button, state}); };
    }

    // The down set changes before the callback runs, so the two agree whenever the manager asks
    // the device. Action 0 is release, 1 press and 2 repeat; a repeat inserts a code the set
    // already holds and changes nothing. The scancode is the key plus 1000, so A arrives with 1065
    // and the two numbers can't be mistaken for each other.
    void key(int code, int action) {
        if (action == 0) down.keys.erase(code); else down.keys.insert(code);
        InputMgr::_key_callback(nullptr, code, code + 1000, action, 0);
    }
    void button(int code, int action) {
        if (action == 0) down.buttons.erase(code); else down.buttons.insert(code);
        InputMgr::_mouse_button_callback(nullptr, code, action, 0);
    }

    InputMgr& input = InputMgr::get_instance();
    DownState down;
    std::vector<Sent> sent;
};

enum Op { KEY, BUTTON, DISABLE, ENABLE };
struct Raw {
    Op op;
    // Stay 0 for DISABLE and ENABLE, where the driver doesn't read them.
    int code = 0;
    int action = 0;
};
Raw press(int k) { return {KEY, k, 1}; }
Raw release(int k) { return {KEY, k, 0}; }
Raw repeat(int k) { return {KEY, k, 2}; }
Raw bpress(int b) { return {BUTTON, b, 1}; }
Raw brelease(int b) { return {BUTTON, b, 0}; }
const Raw lock{DISABLE};
const Raw unlock{ENABLE};

// A query after polling: 'K' key or 'M' mouse; 'p' pressed, 'h' held, 'r' released, '-' none of them.
struct Query {
    char kind;
    int code;
    char state;
};

struct Frame {
    std::vector<Raw> poll;
    // Asked after polling but before the update, so they see the states as the previous update
    // left them plus new presses.
    std::vector<Query> queries;
    std::vector<Sent> events;   // sent during polling and the end-of-frame update, in order
};

struct Timeline {
    const char* name;
    std::vector<Frame> frames;
};

} // namespace

// States move on in the update, not when the release arrives. A key pressed and released in one
// polling therefore still reads as pressed in that frame and as released in the next. A key
// released in a later polling reads as held for the rest of that frame, and its event is still 2;
// the 0 follows one frame later.
TEST_F(InputMgrTest, TimelinesGiveStatesAndEventsInOrder) {
    // Each press makes its own entry, and entries are sent newest first. In the row that presses
    // again after a tap, frame 1 holds an old released entry and a new pressed one: the query
    // answers released, the update sends A:1 then A:0, and in frame 2 only the new entry is left,
    // now held. In the lock row B stays in the down set after unlocking yet reads as none, because
    // its press came while locked and made no entry.
    const Timeline timelines[] = {
        {"key tapped within one frame", {
            {{press(A), release(A)}, {{'K', A, 'p'}}, {{'K', A, 1}}},
            {{}, {{'K', A, 'r'}}, {{'K', A, 0}}},
            {{}, {{'K', A, '-'}}, {}},
        }},
        {"key held, released during a later polling", {
            {{press(A)}, {{'K', A, 'p'}}, {{'K', A, 1}}},
            {{}, {{'K', A, 'h'}}, {{'K', A, 2}}},
            {{release(A)}, {{'K', A, 'h'}}, {{'K', A, 2}}},
            {{}, {{'K', A, 'r'}}, {{'K', A, 0}}},
            {{}, {{'K', A, '-'}}, {}},
        }},
        {"repeats add and send nothing", {
            {{press(A)}, {{'K', A, 'p'}}, {{'K', A, 1}}},
            {{repeat(A), repeat(A)}, {{'K', A, 'h'}}, {{'K', A, 2}}},
        }},
        {"pressed, released and pressed in one frame: two entries", {
            {{press(A), release(A), press(A)}, {{'K', A, 'p'}}, {{'K', A, 1}, {'K', A, 1}}},
            {{}, {{'K', A, 'h'}}, {{'K', A, 2}, {'K', A, 2}}},
        }},
        {"pressed again in the frame after a tap: the released entry decides", {
            {{press(A), release(A)}, {{'K', A, 'p'}}, {{'K', A, 1}}},
            {{press(A)}, {{'K', A, 'r'}}, {{'K', A, 1}, {'K', A, 0}}},
            {{}, {{'K', A, 'h'}}, {{'K', A, 2}}},
        }},
        {"two keys: the newest entry is sent first", {
            {{press(A), press(B)}, {{'K', A, 'p'}, {'K', B, 'p'}}, {{'K', B, 1}, {'K', A, 1}}},
            {{release(A)}, {{'K', A, 'h'}, {'K', B, 'h'}}, {{'K', B, 2}, {'K', A, 2}}},
            {{}, {{'K', A, 'r'}, {'K', B, 'h'}}, {{'K', B, 2}, {'K', A, 0}}},
        }},
        {"mouse click within one frame: events at once, none at the update", {
            {{bpress(LMB), brelease(LMB)}, {{'M', LMB, 'p'}, {'K', LMB, '-'}}, {{'M', LMB, 1}, {'M', LMB, 0}}},
            {{}, {{'M', LMB, 'r'}}, {}},
            {{}, {{'M', LMB, '-'}}, {}},
        }},
        {"mouse held over frames", {
            {{bpress(LMB)}, {{'M', LMB, 'p'}}, {{'M', LMB, 1}}},
            {{}, {{'M', LMB, 'h'}}, {}},
            {{brelease(LMB)}, {{'M', LMB, 'h'}}, {{'M', LMB, 0}}},
            {{}, {{'M', LMB, 'r'}}, {}},
            {{}, {{'M', LMB, '-'}}, {}},
        }},
        {"text-field lock mutes queries, tracking and events", {
            {{press(A)}, {{'K', A, 'p'}}, {{'K', A, 1}}},
            {{lock, press(B), bpress(LMB), brelease(LMB)}, {{'K', A, '-'}, {'K', B, '-'}, {'M', LMB, '-'}}, {}},
            {{unlock}, {{'K', A, 'h'}, {'K', B, '-'}, {'M', LMB, '-'}}, {{'K', A, 2}}},
        }},
        {"a key pressed before the lock stays pressed until it clears", {
            {{press(A), lock}, {{'K', A, '-'}}, {}},
            {{}, {{'K', A, '-'}}, {}},
            {{unlock}, {{'K', A, 'p'}}, {{'K', A, 1}}},
            {{}, {{'K', A, 'h'}}, {{'K', A, 2}}},
        }},
    };
    for (const Timeline& t : timelines) {
        SCOPED_TRACE(t.name);
        start_fresh();
        for (size_t f = 0; f < t.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            const Frame& frame = t.frames[f];
            // Must come before polling, because mouse events are sent from inside the callback and
            // not by the update.
            sent.clear();
            for (const Raw& raw : frame.poll) {
                switch (raw.op) {
                case KEY: key(raw.code, raw.action); break;
                case BUTTON: button(raw.code, raw.action); break;
                case DISABLE: input.disable(); break;
                case ENABLE: input.enable(); break;
                }
            }
            for (const Query& q : frame.queries) {
                SCOPED_TRACE(std::string(1, q.kind) + std::to_string(q.code) + " " + q.state);
                const bool isKey = q.kind == 'K';
                // All three states are compared for every query, so 'p' also demands that the key
                // is neither held nor released, and '-' demands three times false.
                EXPECT_EQ(isKey ? input.key_pressed(q.code) : input.mouse_pressed(q.code), q.state == 'p');
                EXPECT_EQ(isKey ? input.key_down(q.code) : input.mouse_down(q.code), q.state == 'h');
                EXPECT_EQ(isKey ? input.key_released(q.code) : input.mouse_released(q.code), q.state == 'r');
            }
            input.update();
            EXPECT_EQ(sent, frame.events);
        }
    }
}

// Keys typed into a text field (the input manager disabled) are recorded too, so a macro can replay a console line.
TEST_F(InputMgrTest, RecorderHearsKeysAndButtonsAlsoWhileDisabled) {
    // Rows have different lengths: four numbers for a key, three for a button, with the kind
    // letter stored as its character code.
    std::vector<std::vector<int>> recorded;
    input.get_hooks().m_recordKey = [&](int k, int scancode, int action) { recorded.push_back({'K', k, scancode, action}); };
    input.get_hooks().m_recordMouse = [&](int b, int action) { recorded.push_back({'M', b, action}); };

    key(A, 1);
    key(A, 2);
    EXPECT_EQ(input.get_last_key(), A);
    key(B, 0);   // a release of a key never pressed still counts as the last key event
    EXPECT_EQ(input.get_last_key(), B);
    input.disable();
    // A is pressed again while B is the last key, so a manager that updated the last key while
    // disabled would show up as A.
    key(A, 1);
    button(LMB, 1);
    EXPECT_EQ(input.get_last_key(), B);
    input.enable();

    const std::vector<std::vector<int>> expected = {
        {'K', A, A + 1000, 1}, {'K', A, A + 1000, 2}, {'K', B, B + 1000, 0}, {'K', A, A + 1000, 1}, {'M', LMB, 1}};
    EXPECT_EQ(recorded, expected);
}

TEST_F(InputMgrTest, CursorFollowsOnlyInsideTheWindowAndWhileEnabled) {
    std::vector<std::pair<double, double>> moves;
    input.get_hooks().m_mouseMoveEvent = [&](double x, double y) { moves.emplace_back(x, y); };
    // Counts arrivals only: the two calls with 1 raise it to 2, the call with 0 doesn't.
    int entries = 0;
    const int listener = input.get_cursor_entered().add([&] { ++entries; });

    InputMgr::_cursor_pos_callback(nullptr, 5.0, 6.0);   // not entered yet
    EXPECT_EQ(input.get_mouse_pos(), glm::vec2(0.0f));
    InputMgr::_cursor_enter_callback(nullptr, 1);
    InputMgr::_cursor_pos_callback(nullptr, 10.25, 20.5);
    // Both values are exact in float as well as double, so comparing without a tolerance works.
    EXPECT_EQ(input.get_mouse_pos(), glm::vec2(10.25f, 20.5f));
    input.disable();
    InputMgr::_cursor_pos_callback(nullptr, 30.0, 40.0);   // frozen
    InputMgr::_cursor_enter_callback(nullptr, 0);           // entry state follows even while disabled
    input.enable();
    EXPECT_FALSE(input.is_mouse_in_window());
    // The manager is enabled again, but the pointer left in the meantime, so this position is
    // dropped too. Of the four positions sent, just one reaches the hook.
    InputMgr::_cursor_pos_callback(nullptr, 50.0, 60.0);
    EXPECT_EQ(input.get_mouse_pos(), glm::vec2(10.25f, 20.5f));
    InputMgr::_cursor_enter_callback(nullptr, 1);

    EXPECT_EQ(entries, 2);
    EXPECT_EQ(moves, (std::vector<std::pair<double, double>>{{10.25, 20.5}}));
    // The callback refers to the local counter, so it has to be removed before the test returns.
    // The checks above are EXPECTs, which don't leave the function on failure.
    input.get_cursor_entered().remove(listener);
}

TEST_F(InputMgrTest, ScrollKeepsTheFramesLastEventUntilCleared) {
    InputMgr::_scroll_callback(nullptr, 1.0, 2.0);
    input.disable();
    // Replaces the earlier offset instead of adding to it: the result is (0, -3), not (1, -1). It
    // is also accepted while the manager is disabled.
    InputMgr::_scroll_callback(nullptr, 0.0, -3.0);
    EXPECT_EQ(input.get_scroll(), glm::dvec2(0.0, -3.0));
    // The update leaves the scroll value in place; it takes a separate clear_scroll call to zero
    // it.
    input.update();
    EXPECT_EQ(input.get_scroll(), glm::dvec2(0.0, -3.0));
    input.clear_scroll();
    EXPECT_EQ(input.get_scroll(), glm::dvec2(0.0));
}

TEST_F(InputMgrTest, ButtonHeldByPlaybackStaysHeldUntilPlaybackLetsGo) {
    bool macroHolds = true;
    // Captures the flag by reference, so setting it to false later changes the answer at the next
    // update.
    input.get_hooks().m_heldByPlayback = [&](int b) { return b == LMB && macroHolds; };
    // The window never reports the button down: only the macro holds it.
    InputMgr::_mouse_button_callback(nullptr, LMB, 1, 0);
    // The first update turns pressed into held; the next two show that it stays so although the
    // device's button set is empty.
    for (int frame = 0; frame < 3; ++frame) {
        input.update();
        EXPECT_TRUE(input.mouse_down(LMB));
    }
    macroHolds = false;
    input.update();
    EXPECT_TRUE(input.mouse_released(LMB));
    input.update();
    EXPECT_FALSE(input.mouse_released(LMB));
}

TEST(InputMgrKeys, ConstantsForScripts) {
    const auto& constants = InputMgr::get_key_constants();
    // An ASSERT, because the checks below index the list. The 43 entries are 26 letters, 10 digits
    // and 7 others: space, four arrows and two shifts.
    ASSERT_EQ(constants.size(), 26u + 10u + 7u);
    const std::pair<std::string, int> samples[] = {
        {"A", 65}, {"Z", 90}, {"0", 48}, {"9", 57}, {" ", 32}, {"up", 265},
        {"down", 264}, {"left", 263}, {"right", 262}, {"shift", 340}, {"rshift", 344}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.first);
        EXPECT_NE(std::find(constants.begin(), constants.end(), sample), constants.end());
    }
    EXPECT_EQ(constants.front().first, "A");
    // Index 26 is the first entry after the letters, which pins the order of the groups.
    EXPECT_EQ(constants[26].first, "0");
    EXPECT_EQ(constants.back().first, "rshift");
}
