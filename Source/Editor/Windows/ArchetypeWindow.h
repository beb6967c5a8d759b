// ArchetypeWindow ("Archetypes"): the archetype files as a grid of cells (the sprite's colour, its image, or
// a plain button), filtered by a search text. A click selects the archetype (locked), a cell's context menu
// deletes its file (after asking, with the number of the level's objects that use it), and a cell dragged
// onto the level adds a copy under the mouse.
#pragma once

#include "Editor/Windows/ConfirmPrompt.h"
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
    ConfirmPrompt& get_prompt() { return m_prompt; }
    // The objects of the game space that are instances of the archetype of this name.
    static int count_instances(const std::string& name);

private:
    // The left button came up: over the level (no window, no item under the mouse) the dragged archetype
    // is copied there; anywhere else the drag is forgotten all the same.
    static void _release_drag(bool overLevel);
    void _display_entry(const std::filesystem::path& file, const std::string& shownName,
                        const std::shared_ptr<Object>& archetype);
    // "Rename" (no effect yet) and "Delete", which asks first.
    void _display_menu(const std::filesystem::path& file, const std::string& shownName);
    // The file, then the loaded archetype; its instances keep their components and lose the link.
    void _delete(const std::filesystem::path& file, const std::string& shownName);

    static std::string s_dragged;
    ConfirmPrompt m_prompt;   // while it asks, the window shows only the question
    std::string m_refusal;    // a deletion that failed, shown until the next one
};

// The folder the archetype files live in.
std::filesystem::path get_archetype_folder();

extern std::string g_archetypeSearch;   // the search field's text, kept across frames
