// What Dear ImGui sees of the window's input through ImGuiInput: a key or button pressed and released between two
// frames is down for one frame; one held across frames is down until the frame after its release; what follows a
// held-back release waits with it; the cursor is known only inside the window or while it has the focus. And the
// console's command field, fed through it: a tap of Return within one frame enters the line once, and so does a
// Return held past Dear ImGui's repeat delay.
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/ImGuiInput.h"
#include "ImGuiFrame.h"
#include "Input/InputMgr.h"
#include "TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

// Ends Dear ImGui's frame and starts the next with what `input` heard, as the editor's back end does.
void next_frame(ImGuiInput& input, bool windowFocused) {
    ImGui::Render();
    input.apply(ImGui::GetIO(), windowFocused);
    ImGui::NewFrame();
}

// One frame's events: what happens to the key before the frame starts ('p' press, 'r' release, 'R' repeat).
struct Timeline {
    const char* name;
    std::vector<std::string> frames;   // events before each frame
    std::vector<bool> seen;            // what each frame sees
};

TEST(ImGuiInputTest, KeysAndButtonsAreSeenForAtLeastOneFrame) {
    const Timeline timelines[] = {
        {"tap within a frame", {"pr", "", ""}, {true, false, false}},
        {"held over frames", {"p", "", "r", ""}, {true, true, false, false}},
        {"repeats keep it down", {"p", "R", "Rr", ""}, {true, true, false, false}},
        {"tap, then pressed again within the same frame", {"prp", "", "r"}, {true, true, false}},
        {"release without a press", {"r", ""}, {false, false}},
        {"tap right after a held release", {"p", "r", "pr", ""}, {true, false, true, false}},
    };
    for (const Timeline& timeline : timelines) {
        SCOPED_TRACE(timeline.name);
        ImGuiFrame frame;
        ImGuiInput input;
        ImGuiIO& io = ImGui::GetIO();
        for (size_t i = 0; i < timeline.frames.size(); ++i) {
            for (const char event : timeline.frames[i]) {
                const int action = event == 'p' ? GLFW_PRESS : event == 'r' ? GLFW_RELEASE : GLFW_REPEAT;
                input.on_key(GLFW_KEY_ENTER, action);
                input.on_mouse_button(GLFW_MOUSE_BUTTON_LEFT, action);
            }
            next_frame(input, true);
            EXPECT_EQ(io.KeysDown[GLFW_KEY_ENTER], timeline.seen[i]) << "frame " << i;
            EXPECT_EQ(io.MouseDown[0], timeline.seen[i]) << "frame " << i;
        }
    }
}

// Ctrl+A tapped and a letter typed right after, all between two frames: the letter comes a frame later, when
// Ctrl is up, so it is typed rather than taken as a shortcut (a text field drops characters while Ctrl is down).
TEST(ImGuiInputTest, EventsAfterAHeldBackReleaseWaitWithIt) {
    ImGuiFrame frame;
    ImGuiInput input;
    ImGuiIO& io = ImGui::GetIO();
    input.on_key(GLFW_KEY_LEFT_CONTROL, GLFW_PRESS);
    input.on_key(GLFW_KEY_A, GLFW_PRESS);
    input.on_key(GLFW_KEY_A, GLFW_RELEASE);
    input.on_key(GLFW_KEY_LEFT_CONTROL, GLFW_RELEASE);
    input.on_key(GLFW_KEY_Q, GLFW_PRESS);
    input.on_char('q');
    input.on_key(GLFW_KEY_Q, GLFW_RELEASE);
    next_frame(input, true);
    EXPECT_TRUE(io.KeyCtrl);
    EXPECT_TRUE(io.KeysDown[GLFW_KEY_A]);
    EXPECT_EQ(io.InputQueueCharacters.Size, 0);
    next_frame(input, true);
    EXPECT_FALSE(io.KeyCtrl);
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_A]);
    EXPECT_TRUE(io.KeysDown[GLFW_KEY_Q]);
    ASSERT_EQ(io.InputQueueCharacters.Size, 1);
    EXPECT_EQ(io.InputQueueCharacters[0], 'q');
    next_frame(input, true);
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_Q]);
}

TEST(ImGuiInputTest, CursorModifiersScrollAndCharacters) {
    ImGuiFrame frame;
    ImGuiInput input;
    ImGuiIO& io = ImGui::GetIO();
    input.on_cursor_pos(10.0, 20.0);
    next_frame(input, false);
    EXPECT_EQ(io.MousePos.x, -FLT_MAX) << "outside an unfocused window the cursor is unknown";
    next_frame(input, true);
    EXPECT_EQ(io.MousePos.x, 10.0f);
    input.on_cursor_enter(true);
    input.on_cursor_pos(30.0, 40.0);
    input.on_key(GLFW_KEY_RIGHT_SHIFT, GLFW_PRESS);
    input.on_scroll(0.0, 2.0);
    input.on_char('H');
    input.on_char(0x00E9);
    io.MouseWheel = 0.0f;
    ImGui::Render();
    input.apply(io, false);
    EXPECT_EQ(io.MousePos.x, 30.0f);
    EXPECT_EQ(io.MousePos.y, 40.0f);
    EXPECT_TRUE(io.KeyShift);
    EXPECT_FALSE(io.KeyCtrl);
    EXPECT_EQ(io.MouseWheel, 2.0f);
    ASSERT_EQ(io.InputQueueCharacters.Size, 2);
    EXPECT_EQ(io.InputQueueCharacters[0], 'H');
    EXPECT_EQ(io.InputQueueCharacters[1], 0x00E9);
    input.apply(io, false);
    EXPECT_EQ(io.MouseWheel, 2.0f) << "scrolling is handed over once";
    EXPECT_EQ(io.InputQueueCharacters.Size, 2) << "characters are handed over once";
    input.on_key(GLFW_KEY_RIGHT_SHIFT, GLFW_RELEASE);
    input.apply(io, false);
    ImGui::NewFrame();
}

// The console drawn frame after frame with ImGuiInput between the frames, as the editor's back end does.
class ConsoleField {
public:
    ConsoleField() : m_console({0.0f, 0.0f}, {700.0f, 400.0f}, "~", m_folder.str()) {
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
        m_console.open();
        frames(2);   // appearing: the field takes the focus in the next frame
    }
    ~ConsoleField() {
        m_console.close();
        InputMgr::get_instance().enable();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_console.apply_placement();
            if (ImGui::Begin("Console", m_console.get_open_flag())) {
                m_console.display_window();
            }
            ImGui::End();
            next_frame(m_input, true);
        }
    }
    void type(const std::string& text) {
        for (const char c : text) {
            m_input.on_char(static_cast<unsigned char>(c));
        }
        frames(1);
    }
    ImGuiInput& input() { return m_input; }
    size_t echoes(const std::string& line) const {
        size_t count = 0;
        for (const auto& message : m_console.get_messages()) {
            count += message.m_text == line ? 1 + static_cast<size_t>(message.m_repeatCount) : 0;
        }
        return count;
    }

private:
    ImGuiFrame m_frame;
    TempFolder m_folder;
    ConsoleWindow m_console;
    ImGuiInput m_input;
};

TEST(ImGuiInputTest, ReturnTappedOrHeldEntersTheConsoleLineOnce) {
    {
        ConsoleField field;
        field.type("tapped");
        field.input().on_key(GLFW_KEY_ENTER, GLFW_PRESS);
        field.input().on_key(GLFW_KEY_ENTER, GLFW_RELEASE);
        field.frames(3);
        field.type("next");
        field.input().on_key(GLFW_KEY_ENTER, GLFW_PRESS);
        field.input().on_key(GLFW_KEY_ENTER, GLFW_RELEASE);
        field.frames(3);
        EXPECT_EQ(field.echoes("tapped"), 1u);
        EXPECT_EQ(field.echoes("next"), 1u) << "the tap was lost and the lines ran together";
    }
    {
        ConsoleField field;
        field.type("held");
        field.input().on_key(GLFW_KEY_ENTER, GLFW_PRESS);
        field.frames(60);   // a second: far past the repeat delay
        EXPECT_TRUE(InputMgr::get_instance().is_disabled()) << "the field let go of the keyboard";
        field.input().on_key(GLFW_KEY_ENTER, GLFW_RELEASE);
        field.frames(3);
        EXPECT_EQ(field.echoes("held"), 1u);
        EXPECT_EQ(field.echoes(""), 0u) << "the held Return entered empty lines";
        field.type("after");
        field.input().on_key(GLFW_KEY_ENTER, GLFW_PRESS);
        field.input().on_key(GLFW_KEY_ENTER, GLFW_RELEASE);
        field.frames(3);
        EXPECT_EQ(field.echoes("after"), 1u);
    }
}

} // namespace
