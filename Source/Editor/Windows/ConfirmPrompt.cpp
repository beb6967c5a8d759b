/*
 * Keeps one pending action, whose presence is what makes the prompt ask; the buttons and cancel
 * all end in answer, which empties it.
 */
#include "Editor/Windows/ConfirmPrompt.h"

#include <imgui.h>

#include <utility>

void ConfirmPrompt::ask(std::string question, std::string proceedLabel, std::function<void()> proceed) {
    m_question = std::move(question);
    m_proceedLabel = std::move(proceedLabel);
    m_proceed = std::move(proceed);
}

void ConfirmPrompt::cancel() { answer(false); }

void ConfirmPrompt::draw(float width) {
    if (!is_asking()) {
        return;
    }
    // The ID scope keeps these buttons apart from others in the window with the same label.
    ImGui::PushID("Confirm");
    // A wrap position of 0 is the window's right edge.
    ImGui::PushTextWrapPos(width > 0.0f ? ImGui::GetCursorPosX() + width : 0.0f);
    ImGui::TextUnformatted(m_question.c_str());
    ImGui::PopTextWrapPos();
    const bool proceed = ImGui::Button(m_proceedLabel.c_str());
    ImGui::SameLine();
    const bool cancelled = ImGui::Button("Cancel");
    ImGui::PopID();
    if (proceed || cancelled) {
        answer(proceed);
    }
}

void ConfirmPrompt::answer(bool proceed) {
    // Taken out first: the action may ask again.
    const std::function<void()> action = std::exchange(m_proceed, nullptr);
    // Cleared before the action runs; afterwards it would wipe a question the action had just
    // asked.
    m_question.clear();
    if (proceed && action) {
        action();
    }
}
