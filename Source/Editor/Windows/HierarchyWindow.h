// HierarchyWindow ("Hierarchy", F2): the game space's objects as a tree, filtered by a search text. A click
// selects, a double click moves the camera onto the object, a drag onto another row makes a child (onto no
// row, a root), and a top-level row's context menu deletes the object.
#pragma once

#include "Editor/Windows/EditorWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Object;

// One listed object and how far it is indented (child rows have no context menu). Rows are kept between
// frames, so they hold their objects weakly.
struct HierarchyRow {
    std::weak_ptr<Object> m_object;
    int m_indent = 0;
    bool m_topLevel = false;
};

class HierarchyWindow : public EditorWindow {
public:
    HierarchyWindow(glm::vec2 position, glm::vec2 size);
    void display_window() override;

    // The rows for a search text, in the order they are drawn: each matching root with its matching
    // descendants under it (a non-matching object is not listed, but its matching children are).
    static std::vector<HierarchyRow> list_rows(const std::vector<std::shared_ptr<Object>>& objects,
                                               const std::string& search);
    // The rows for this list and search text, built again only when the text or the object tree changed
    // since the last call (see HierarchyGeneration); a frame then only clips and draws.
    const std::vector<HierarchyRow>& get_rows(const std::vector<std::shared_ptr<Object>>& objects,
                                              const std::string& search);

    // What a row does with the mouse; the window calls these from its widgets.
    // A click selects; a second one within 0.25 s of the first moves the camera onto the object.
    static void click(const std::shared_ptr<Object>& object, bool topLevel);
    // The double-click time runs down by the editor's frame time once per frame.
    static void count_down(float dt);
    static void start_drag(const std::shared_ptr<Object>& object);
    // The dragged object becomes a child of `target` (world transform kept), or a root for null.
    static void drop_on(Object* target);

private:
    static void _list_children(const Object& object, const std::string& search, int indent,
                               std::vector<HierarchyRow>& rows);
    // One row; false when it deleted its object (the rest of the list is not drawn this frame).
    static bool _display_row(const HierarchyRow& row);

    std::vector<HierarchyRow> m_rows;
    // What m_rows were built from.
    const std::vector<std::shared_ptr<Object>>* m_rowsObjects = nullptr;
    std::string m_rowsSearch;
    std::uint64_t m_rowsGeneration = 0;
};

extern std::string g_hierarchySearch;   // the search field's text, kept across frames
