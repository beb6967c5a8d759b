// ConfirmPrompt: the question an editor window asks before a step that would lose work (overwriting a level,
// throwing unsaved edits away, deleting an archetype that objects use): the question, a button that goes on
// and "Cancel". Owned by the window or editor that asks; drawn inside its Dear ImGui window.
#pragma once

#include <functional>
#include <string>

class ConfirmPrompt {
public:
    // Replaces any question being asked; `proceed` runs once, when the user confirms.
    void ask(std::string question, std::string proceedLabel, std::function<void()> proceed);
    void cancel();
    bool is_asking() const { return static_cast<bool>(m_proceed); }
    const std::string& get_question() const { return m_question; }

    // The question and its two buttons in the current window; a click on one answers. The question wraps at
    // `width` pixels, or at the window's edge when it is 0 (a window that fits its content needs a width).
    void draw(float width = 0.0f);
    // Runs the action (true) or forgets it (false); the question is gone either way.
    void answer(bool proceed);

private:
    std::string m_question;
    std::string m_proceedLabel;
    std::function<void()> m_proceed;   // empty: nothing asked
};
