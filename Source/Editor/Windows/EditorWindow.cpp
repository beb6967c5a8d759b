/*
 * Gives editor windows their placement, their error text and their open state. apply_placement
 * acts on the next window and so must precede its Begin, while keep_inside_display, draw_refusal
 * and fit_height act on the current one, between Begin and End.
 */
#include "Editor/Windows/EditorWindow.h"

#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <utility>

EditorWindow::EditorWindow(glm::vec2 position, glm::vec2 size, std::string shortcut,
                           TogglePredicate isToggleKeyPressed, bool centred, bool listed)
    : m_isToggleKeyPressed(isToggleKeyPressed), m_shortcut(std::move(shortcut)), m_position(position),
      m_size(size), m_centred(centred), m_listed(listed) {}

void EditorWindow::apply_placement() const {
    if (m_centred) {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        // The last argument is the pivot: the window's middle, not its corner, goes to the
        // display's middle.
        ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    } else {
        ImGui::SetNextWindowPos(ImVec2(m_position.x, m_position.y), ImGuiCond_Always);
    }
    ImGui::SetNextWindowSize(ImVec2(m_size.x, m_size.y), ImGuiCond_Always);
}

void EditorWindow::keep_inside_display() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 fitted(std::min(size.x, display.x), std::min(size.y, display.y));
    const ImVec2 position = ImGui::GetWindowPos();
    // On a display 1280 wide, a window 400 wide at x = 1000 moves to 880; one 1500 wide shrinks to
    // 1280 and goes to 0.
    const ImVec2 inside(std::clamp(position.x, 0.0f, std::max(display.x - fitted.x, 0.0f)),
                        std::clamp(position.y, 0.0f, std::max(display.y - fitted.y, 0.0f)));
    if (fitted.x != size.x || fitted.y != size.y) {
        ImGui::SetWindowSize(fitted);
    }
    if (inside.x != position.x || inside.y != position.y) {
        ImGui::SetWindowPos(inside);
    }
}

void EditorWindow::draw_refusal(const std::string& text, bool fit) {
    if (text.empty()) {
        return;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.35f, 0.35f, 1.0f));
    // Passed as an argument, since a percent sign in a file name would be read as a format.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
    if (fit) {
        fit_height();
    }
}

void EditorWindow::fit_height() {
    // A zero height asks Dear ImGui to fit that axis to the content.
    ImGui::SetWindowSize(ImVec2(ImGui::GetWindowWidth(), 0.0f));
}

void EditorWindow::open() {
    // Set before the hook, so on_open already sees the window as open.
    m_open = true;
    on_open();
}

void EditorWindow::close() {
    m_open = false;
    on_close();
}

namespace {

bool key_pressed(int key) {
    const InputMgr& input = InputMgr::get_instance();
    // While input is disabled, no shortcut counts as pressed.
    return !input.is_disabled() && input.key_pressed(key);
}

} // namespace

bool is_f1_pressed() { return key_pressed(GLFW_KEY_F1); }
bool is_f2_pressed() { return key_pressed(GLFW_KEY_F2); }
bool is_f3_pressed() { return key_pressed(GLFW_KEY_F3); }
bool is_grave_accent_pressed() { return key_pressed(GLFW_KEY_GRAVE_ACCENT); }
