// ArchetypeWindow ("Archetypes"): the archetype files as a grid of cells (the sprite's colour, its image, or
// a plain button), filtered by a search text. A click selects the archetype (locked), a cell's context menu
// deletes its file, and a cell dragged onto the level adds a copy under the mouse.
#pragma once

#include "Editor/Windows/EditorWindow.h"

#include <filesystem>
#include <memory>
#include <string>

class Object;

class ArchetypeWindow : public EditorWindow {
public:
    ArchetypeWindow(glm::vec2 position, glm::vec2 size);
    void display_window() override;
    // A drag left over from before the window was closed is no drag.
    void on_open() override;

    // The archetype of a file in the archetype folder: loaded on first use, then kept by the game space.
    // Empty for a file that is no ".json" or cannot be loaded; a failed file is read again only once it
    // changes, so its error is logged once.
    static std::shared_ptr<Object> find_archetype(const std::filesystem::path& file);
    // The archetype being dragged; empty when none.
    static const std::string& get_dragged() { return s_dragged; }

private:
    // The left button came up: over the level (no window, no item under the mouse) the dragged archetype
    // is copied there; anywhere else the drag is forgotten all the same.
    static void _release_drag(bool overLevel);
    static void _display_entry(const std::filesystem::path& file, const std::string& shownName,
                               const std::shared_ptr<Object>& archetype);
    // "Rename" (no effect yet) and "Delete" (the file, then the loaded archetype).
    static void _display_menu(const std::filesystem::path& file, const std::string& shownName);

    static std::string s_dragged;
};

// The folder the archetype files live in.
std::filesystem::path get_archetype_folder();

extern std::string g_archetypeSearch;   // the search field's text, kept across frames
