/*
 * Shows the game space's object tree as rows of buttons and turns mouse actions on them into
 * selection, camera moves, reparenting and deletion. Each frame display_window runs the
 * double-click time down, fetches the cached rows, draws those in view and finally treats a mouse
 * release as a drop onto no row. The dragged object and the double-click state are shared by the
 * whole file, so the static mouse methods work without a window instance. Rows hold their objects
 * weakly and are locked one by one as they are drawn.
 */
#include "Editor/Windows/HierarchyWindow.h"

#include "Core/EngineState.h"
#include "Core/HierarchyGeneration.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Core/Utils.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Commands/DeleteObjectCommand.h"
#include "Editor/LevelEditor.h"
#include "Graphics/Camera.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

std::string g_hierarchySearch;

namespace {

constexpr float DOUBLE_CLICK_TIME = 0.25f;   // seconds
constexpr float CHILD_INDENT = 20.0f;        // pixels
const char* const PAYLOAD = "HasObject";

// Weak, so a drag does not keep its object alive; if the object is gone by the time of the drop,
// nothing is moved.
std::weak_ptr<Object> s_dragged;
bool s_firstClickSeen = false;
float s_doubleClickTimer = 0.0f;   // seconds left for the second click

// The search text must already be in lower case, since only the name is lowered here; list_rows
// lowers it once for all objects. An empty search matches every object.
bool matches(const Object& object, const std::string& search) {
    return search.empty() || to_lower(object.get_name()).find(search) != std::string::npos;
}

void move_camera_onto(const Object& object, bool topLevel) {
    Camera* camera = Camera::get_current();
    const Transform* transform = object.get_component<Transform>();
    if (!camera || !transform) {
        return;
    }
    const glm::vec3 world = transform->get_world_position();
    // A top-level object pulls the camera to 10 units in front of it along z: at z 2 the camera
    // goes to 12. A child row leaves the camera's z alone and moves it in x and y only.
    const float z = topLevel ? world.z + 10.0f : camera->get_pos().z;
    camera->set_pos({world.x, world.y, z});
    camera->set_dirty();
}

} // namespace

HierarchyWindow::HierarchyWindow(glm::vec2 position, glm::vec2 size)
    : EditorWindow(position, size, "F2", is_f2_pressed, false, true) {}

// Takes each object in list order. Say root A and grandchild C match but the child B between them
// does not: A is listed at indent 0 and the descent stops at B; when the loop reaches B itself, C
// is listed at indent 1. C's own turn adds nothing because it has a parent, so it appears once.
std::vector<HierarchyRow> HierarchyWindow::list_rows(const std::vector<std::shared_ptr<Object>>& objects,
                                                     const std::string& search) {
    const std::string lowered = to_lower(search);
    std::vector<HierarchyRow> rows;
    rows.reserve(objects.size());
    for (const std::shared_ptr<Object>& object : objects) {
        if (!matches(*object, lowered)) {
            _list_children(*object, lowered, 1, rows);
        } else if (!object->get_parent()) {
            // A matching object with a parent is listed under its parent instead.
            rows.push_back({object, 0, true});
            _list_children(*object, lowered, 1, rows);
        }
    }
    return rows;
}

void HierarchyWindow::_list_children(const Object& object, const std::string& search, int indent,
                                     std::vector<HierarchyRow>& rows) {
    for (Object* child : object.get_children()) {
        // A child without a space is left out with everything below it. A child that does not
        // match also ends the descent, and its own children are picked up when list_rows comes to
        // it.
        if (child->get_space() && matches(*child, search)) {
            rows.push_back({child->weak_from_this(), indent, false});
            _list_children(*child, search, indent + 1, rows);
        }
    }
}

const std::vector<HierarchyRow>& HierarchyWindow::get_rows(const std::vector<std::shared_ptr<Object>>& objects,
                                                           const std::string& search) {
    const std::uint64_t generation = HierarchyGeneration::get();
    // The list is compared by address, so a change in its contents is noticed only through the
    // generation number. The first call builds the rows because m_rowsObjects starts as null. The
    // returned reference is to the member, which the next rebuild overwrites.
    if (m_rowsObjects != &objects || m_rowsGeneration != generation || m_rowsSearch != search) {
        m_rows = list_rows(objects, search);
        m_rowsObjects = &objects;
        m_rowsGeneration = generation;
        m_rowsSearch = search;
    }
    return m_rows;
}

void HierarchyWindow::display_window() {
    ImGui::InputText("##Search", &g_hierarchySearch);
    ImGui::Separator();
    if (ImGui::BeginChild("Hierarchy Search")) {
        // Runs before the rows are drawn, so an expired first click is forgotten before this
        // frame's click is judged.
        count_down(LevelEditor::get_dt());
        const auto& objects = EngineState::get_instance().m_gameSpace.get_object_mgr()->get_objects();
        // A drop or a delete below leaves these rows as they are until the next frame's get_rows.
        const std::vector<HierarchyRow>& rows = get_rows(objects, g_hierarchySearch);
        // Rows are all one button high: only those in view are drawn, the others only take their place.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(rows.size()));
        bool intact = true;
        while (intact && clipper.Step()) {
            for (int i = clipper.DisplayStart; intact && i < clipper.DisplayEnd; ++i) {
                intact = _display_row(rows[static_cast<size_t>(i)]);
            }
        }
        // Needed for the early exit: after a delete the loop stops before Step has returned false.
        clipper.End();
        // Must come after the rows: one that accepted the drop has already emptied s_dragged, so
        // this call then does nothing. Run first, it would make the object a root and leave the
        // row nothing to accept.
        if (InputMgr::get_instance().mouse_released(GLFW_MOUSE_BUTTON_LEFT)) {
            drop_on(nullptr);
        }
    }
    // Dear ImGui wants EndChild called whatever BeginChild returned.
    ImGui::EndChild();
}

bool HierarchyWindow::_display_row(const HierarchyRow& row) {
    // Held for the row: a drop or a delete may change the object list.
    const std::shared_ptr<Object> object = row.m_object.lock();
    // The object was released after the rows were built; the row is skipped and the drawing goes
    // on.
    if (!object) {
        return true;
    }
    const float indent = CHILD_INDENT * static_cast<float>(row.m_indent);
    // The object's address is the ID, so objects with equal names still have separate buttons and
    // menus.
    ImGui::PushID(object.get());
    if (indent > 0.0f) {
        ImGui::Indent(indent);
    }
    if (ImGui::Button(object->get_name().c_str())) {
        click(object, row.m_topLevel);
    }
    // After a delete the drag and drop steps are skipped, but the unindent and PopID below still
    // run to keep Dear ImGui's stacks balanced.
    bool deleted = false;
    if (row.m_topLevel && ImGui::BeginPopupContextItem("Object Menu")) {
        if (ImGui::MenuItem("Delete")) {
            CommandHistory::get_instance().push(std::make_shared<DeleteObjectCommand>(object, false),
                                                "Delete Object");
            deleted = true;
        }
        ImGui::EndPopup();
    }
    if (!deleted && ImGui::BeginDragDropSource()) {
        // The payload carries only its type name; the object itself travels in s_dragged.
        ImGui::SetDragDropPayload(PAYLOAD, nullptr, 0);
        start_drag(object);
        ImGui::TextUnformatted(object->get_name().c_str());
        ImGui::EndDragDropSource();
    }
    if (!deleted && ImGui::BeginDragDropTarget()) {
        if (ImGui::AcceptDragDropPayload(PAYLOAD)) {
            drop_on(object.get());
        }
        ImGui::EndDragDropTarget();
    }
    if (indent > 0.0f) {
        ImGui::Unindent(indent);
    }
    ImGui::PopID();
    return !deleted;
}

// The first click starts the 0.25 s timer; a second at 0.1 s moves the camera and clears the flag,
// so a third click starts a new pair. Either way the object is selected.
void HierarchyWindow::click(const std::shared_ptr<Object>& object, bool topLevel) {
    if (!s_firstClickSeen) {
        s_firstClickSeen = true;
        s_doubleClickTimer = DOUBLE_CLICK_TIME;
    } else if (s_doubleClickTimer > 0.0f) {
        s_firstClickSeen = false;
        move_camera_onto(*object, topLevel);
    }
    LevelEditor::get_instance().select_object(false, object);
}

// With frames of 0.1 s the timer goes 0.25, 0.15, 0.05, -0.05, and the first click is forgotten on
// the third frame.
void HierarchyWindow::count_down(float dt) {
    s_doubleClickTimer -= dt;
    if (s_doubleClickTimer <= 0.0f) {
        s_firstClickSeen = false;
    }
}

void HierarchyWindow::start_drag(const std::shared_ptr<Object>& object) { s_dragged = object; }

void HierarchyWindow::drop_on(Object* target) {
    if (const std::shared_ptr<Object> dragged = s_dragged.lock()) {
        dragged->set_parent(target, true);
    }
    s_dragged.reset();
}
