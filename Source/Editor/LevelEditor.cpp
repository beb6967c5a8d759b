#include "Editor/LevelEditor.h"

#include "Core/Log.h"
#include "Editor/ConsoleWindow.h"

#include <utility>

LevelEditor& LevelEditor::get_instance() {
    static LevelEditor instance;
    return instance;
}

void LevelEditor::add_window(const std::string& name, std::shared_ptr<EditorWindow> window) {
    m_windows[name] = std::move(window);
    if (name == "Console") {
        flush_pending_log_lines();
    }
}

std::weak_ptr<ConsoleWindow> LevelEditor::get_console_window() const {
    const auto it = m_windows.find("Console");
    if (it == m_windows.end()) {
        return {};
    }
    return std::dynamic_pointer_cast<ConsoleWindow>(it->second);
}

void LevelEditor::clear_windows() { m_windows.clear(); }

void LevelEditor::select_object(bool lock, const std::shared_ptr<Object>& object) {
    m_selection = object;
    m_selectionLocked = lock;
}

void LevelEditor::clear_selection() {
    m_selection.reset();
    m_selectionLocked = false;
}
