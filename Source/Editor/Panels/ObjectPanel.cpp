// The editor panel of an Object: its name, its archetype, every component's own panel with a remove button,
// the components that can be added, and deletion. Every change but "Create Archetype" is one undoable entry.
#include "Core/Object.h"

#include "Core/ComponentRegistry.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Core/Utils.h"
#include "Editor/Commands/AddComponentCommand.h"
#include "Editor/Commands/CommandGroup.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Commands/DeleteObjectCommand.h"
#include "Editor/LevelEditor.h"
#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/PropertyPanels.h"
#include "Editor/Windows/EditorWindow.h"
#include "Editor/Commands/RemoveComponentCommand.h"
#include "Graphics/Camera.h"
#include "Graphics/Window.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::string s_componentFilter;   // the "Add Component" filter, kept across frames

void set_object_name(Object* object, const std::string& name) { object->set_name(name); }

// The object's own shared pointer, from its space: among the archetypes for an archetype.
std::shared_ptr<Object> find_self(const Object& object) {
    const Space* space = object.get_space();
    if (!space) {
        return nullptr;
    }
    const ObjectMgr& objects = *space->get_object_mgr();
    return object.is_archetype() ? objects.find_archetype(&object) : objects.find_object(&object);
}

void name_field(Object& object) {
    // Names are not carried to an archetype's instances: each instance keeps its own.
    static LiveEdit<Object, std::string, false> s_name;
    ImGui::TextUnformatted("Name:");
    ImGui::SameLine();
    std::string name = object.get_name();
    const bool changed = ImGui::InputText("##Name", &name);
    s_name.update(&object, set_object_name, &Object::get_name, name, changed, ImGui::IsItemDeactivatedAfterEdit(),
                  "Change Object Name");
}

// Not undoable; refused for a name that is no plain file name or that an archetype (loaded or on disk)
// already has: it would replace that one and detach its instances. Answers the refusal, empty when made.
std::string create_archetype(const std::shared_ptr<Object>& object) {
    const std::string& name = object->get_name();
    if (!LevelMgr::is_plain_name(name)) {
        const std::string refusal = "Archetype name '" + name + "' is no plain file name; no archetype was made";
        LOG_ERROR(refusal);
        return refusal;
    }
    ObjectMgr& objects = *object->get_space()->get_object_mgr();
    std::error_code fsError; // a name too long for the file system must not throw out of the panel
    if (objects.get_archetypes().count(name) || std::filesystem::exists(LevelMgr::get_archetype_path(name), fsError)) {
        const std::string refusal =
            "An archetype named '" + name + "' exists already; it is kept and no archetype was made";
        LOG_WARNING(refusal);
        return refusal;
    }
    const std::shared_ptr<Object> archetype = object->clone();
    if (Transform* transform = archetype->get_component<Transform>()) {
        transform->set_world_position(glm::vec3(0.0f));
    }
    archetype->set_parent(nullptr, true);
    objects.add_archetype(archetype);
    LevelMgr::save_archetype(archetype);
    object->set_archetype(archetype.get());
    // Not in the history, but the level now saves the object as an instance.
    CommandHistory::get_instance().mark_changed();
    return {};
}

// One command for the object, or a group with the same for each instance `also` accepts.
template <class MakeCommand, class Accepts>
CommandPtr for_object_and_instances(const std::shared_ptr<Object>& object, const MakeCommand& make,
                                    const Accepts& also) {
    if (!object->is_archetype()) {
        return make(object);
    }
    auto group = std::make_shared<CommandGroup>();
    group->add(make(object));
    for (Object* instance : object->get_instances()) {
        const std::shared_ptr<Object> held = instance->weak_from_this().lock();
        if (held && also(*held)) {
            group->add(make(held));
        }
    }
    return group;
}

// Draws each component's header with its remove button; answers the type id marked for removal, or -1.
int component_list(const Object& object) {
    int marked = -1;
    for (const auto& [typeId, component] : object.get_components()) {
        ImGui::PushID(typeId);
        if (remove_button()) {
            marked = typeId;
        }
        ImGui::SameLine();
        if (ImGui::CollapsingHeader(get_type_name(typeId).c_str())) {
            display_properties_menu(*component);
        }
        ImGui::PopID();
    }
    return marked;
}

void remove_marked_component(const std::shared_ptr<Object>& object, int typeId) {
    if (typeId < 0 || typeId == Transform::static_type_id()) {
        return;
    }
    const auto make = [typeId](const std::shared_ptr<Object>& target) -> CommandPtr {
        return std::make_shared<RemoveComponentCommand>(target, target->get_components().at(typeId), g_levelRunning);
    };
    const auto holds = [typeId](const Object& instance) { return instance.has_component(typeId); };
    CommandHistory::get_instance().push(for_object_and_instances(object, make, holds), "Remove Component");
}

void dependencies_tooltip(const Component& prototype) {
    if (!ImGui::IsItemHovered()) {
        return;
    }
    std::vector<std::string> names;
    prototype.get_dependency_names(names);
    ImGui::BeginTooltip();
    ImGui::TextUnformatted("Dependencies:");
    ImGui::Indent();
    for (const std::string& name : names) {
        ImGui::TextUnformatted(name.c_str());
    }
    ImGui::Unindent();
    ImGui::EndTooltip();
}

// A new Transform stands at the world point under the middle of the window.
void place_at_window_centre(Object& object) {
    Camera* camera = Camera::get_current();
    Transform* transform = object.get_component<Transform>();
    if (!camera || !transform) {
        return;
    }
    const Window& window = Window::get_instance();
    const float x = std::floor(static_cast<float>(window.get_width()) / 2.0f);
    transform->set_world_position(camera->screen_to_world_depth(x, static_cast<float>(window.get_height()) * 0.5f, 0.0f));
}

void add_component_section(const std::shared_ptr<Object>& object) {
    if (!ImGui::CollapsingHeader("Add Component")) {
        return;
    }
    ImGui::InputText("##Component Name", &s_componentFilter);
    const std::string filter = to_lower(s_componentFilter);
    for (const auto& [name, prototype] : get_component_registry()) {
        if (object->has_component(prototype->get_type_id()) || to_lower(name).find(filter) == std::string::npos) {
            continue;
        }
        const bool met = prototype->check_dependencies(*object);
        if (!met) {
            ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.2941f, 0.2941f, 0.2941f, 1.0f));
        }
        const bool clicked = ImGui::Button(name.c_str());
        if (!met) {
            ImGui::PopStyleColor();
        }
        dependencies_tooltip(*prototype);
        if (!clicked || !met) {
            continue;
        }
        const Component* type = prototype.get();
        const auto make = [type](const std::shared_ptr<Object>& target) -> CommandPtr {
            return std::make_shared<AddComponentCommand>(target, type->clone_shared(), g_levelRunning);
        };
        const auto lacks = [type](const Object& instance) { return !instance.has_component(type->get_type_id()); };
        CommandHistory::get_instance().push(for_object_and_instances(object, make, lacks), "Add Component");
        if (type->get_type_id() == Transform::static_type_id()) {
            place_at_window_centre(*object);
        }
        s_componentFilter.clear();
        // The registry walk goes on over an object whose components changed: stop here.
        break;
    }
}

} // namespace

void display_properties_menu(Object& object) {
    const std::shared_ptr<Object> self = find_self(object);
    if (!self) {
        return;
    }
    // 1. Name and archetype.
    name_field(*self);
    const Object* archetype = self->get_archetype();
    ImGui::TextUnformatted(("Archetype: " + std::string(archetype ? archetype->get_name() : "")).c_str());
    // The last refusal of "Create Archetype", shown under it for the object it was refused for.
    static std::weak_ptr<Object> s_refusedFor;
    static std::string s_refusal;
    if (!self->is_archetype() && !archetype && ImGui::Button("Create Archetype")) {
        s_refusal = create_archetype(self);
        s_refusedFor = self;
    }
    if (s_refusedFor.lock() == self) {
        EditorWindow::draw_refusal(s_refusal, false);
    }
    // 2. The components' panels; a marked one is removed after the list.
    remove_marked_component(self, component_list(*self));
    // 3. Adding components, and deleting the object.
    add_component_section(self);
    if (ImGui::Button("Delete Object")) {
        CommandHistory::get_instance().push(std::make_shared<DeleteObjectCommand>(self, false), "Delete Object");
    }
}
