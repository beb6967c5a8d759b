/*
 * Sets the level editor to the opposite of its current active state.
 */
#include "Editor/Console/ToggleEditor.h"

#include "Core/Log.h"
#include "Editor/LevelEditor.h"

void ToggleEditor::operator()(Arguments) {
    LevelEditor& editor = LevelEditor::get_instance();
    editor.set_active(!editor.is_active());
}

void ToggleEditor::help() const { LOG_INFO("Toggles the Level Editor."); }
