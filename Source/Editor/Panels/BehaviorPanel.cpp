// The editor panel of Behavior: per attached script a remove button and, under its header, a row per property
// (check box, number or text) whose edits are undoable as "Edit <label>" over the archetype instances that still
// hold the old value; then the script files of the script folder that the object's state does not hold yet.
// Rows are told apart by their variable, so equal or empty labels never share a widget.
#include "Scripting/Behavior.h"

#include "Core/Log.h"
#include "Editor/Panels/InputTextProperty.h"
#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/PropertyPanels.h"
#include "Editor/Panels/TexturePicker.h"
#include "Scripting/LuaEnvironment.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const SCRIPT_EXTENSION = ".lua";
const char* const PANEL_SITE = "Behavior::display_properties_menu";   // the panel's name in the log

std::string s_search;   // the "Search" text of the script files, kept across frames

// What comes after the first capital letter, with a blank before every later one: p_MaxSpeed is "Max Speed",
// p_HPBar "H P Bar", a name without capitals "".
std::string property_label(const std::string& variable) {
    std::string label;
    bool started = false;
    for (const char c : variable) {
        const bool capital = c >= 'A' && c <= 'Z';
        if (capital && started) {
            label += ' ';
        }
        started = started || capital;
        if (started) {
            label += c;
        }
    }
    return label;
}

// (label, variable) of every property of the table, by label and then by variable.
std::vector<std::pair<std::string, std::string>> property_rows(const glue::Table& table) {
    std::vector<std::pair<std::string, std::string>> rows;
    table.for_each([&rows](const glue::Value& key, const glue::Value&) {
        if (key.type() != glue::Type::string) {
            return;
        }
        std::string variable = *key.to<std::string>();
        if (Behavior::is_property_name(variable)) {
            rows.emplace_back(property_label(variable), std::move(variable));
        }
    });
    std::sort(rows.begin(), rows.end());
    return rows;
}

void property_row(Behavior& behavior, const std::string& script, const std::string& label,
                  const std::string& variable, const glue::Value& value) {
    const std::string id = label + "##" + variable;
    const std::string undoName = "Edit " + label;
    switch (value.type()) {
    case glue::Type::boolean:
        check_box_property(
            id.c_str(), undoName, &behavior,
            [script, variable](const Behavior* behavior) { return behavior->_get_bool(script, variable); },
            [script, variable](Behavior* behavior, bool on) { behavior->_set_bool(script, variable, on); });
        break;
    case glue::Type::number:
        typed_number_property<Behavior, double>(
            id.c_str(), undoName, &behavior,
            [script, variable](const Behavior* behavior) { return behavior->_get_number(script, variable); },
            [script, variable](Behavior* behavior, double number) { behavior->_set_number(script, variable, number); },
            "%.6f");
        break;
    case glue::Type::string:
        input_text_property(
            id.c_str(), undoName, &behavior,
            [script, variable](const Behavior* behavior) { return behavior->_get_string(script, variable); },
            [script, variable](Behavior* behavior, const std::string& text) {
                behavior->_set_string(script, variable, text);
            });
        break;
    case glue::Type::function:
    case glue::Type::userdata:
        break;
    default:
        LOG_WARNING_AT(PANEL_SITE, "Could not deduce type of var '", variable, "'");
        break;
    }
}

// The scripts whose missing table was reported, by Behavior: the panel says so in itself every frame, the log
// once until the table is there again.
std::set<std::pair<const Behavior*, std::string>> s_reportedMissing;

void script_properties(Behavior& behavior, const std::string& script) {
    const std::optional<glue::Table> table = behavior._script_table(script);
    const std::pair<const Behavior*, std::string> key(&behavior, script);
    if (!table) {
        if (s_reportedMissing.insert(key).second) {
            LOG_ERROR_AT(PANEL_SITE, "Attempted to access bad table index '", script, "'. Aborting.");
        }
        ImGui::TextWrapped("The script did not load: its table '%s' is missing.", script.c_str());
        return;
    }
    s_reportedMissing.erase(key);
    ImGui::BeginChild("Behavior Properties", ImVec2(0.0f, 110.0f), true);
    for (const auto& [label, variable] : property_rows(*table)) {
        property_row(behavior, script, label, variable, table->get(variable));
    }
    ImGui::EndChild();
}

void script_files(Behavior& behavior) {
    ImGui::InputText("Search", &s_search);
    ImGui::BeginChild("Script Files", ImVec2(0.0f, 120.0f), true);
    for (const std::string& name : file_choices(LuaEnvironment::get_script_folder(), SCRIPT_EXTENSION, s_search)) {
        // Attached scripts, and any other name the state already holds, are not offered.
        if (behavior.get_state() && !behavior.get_state()->get(name.c_str()).is_nil()) {
            continue;
        }
        if (ImGui::Selectable(name.c_str())) {
            behavior.load_script(name + SCRIPT_EXTENSION, true);
        }
    }
    ImGui::EndChild();
    ImGui::Separator();
    ImGui::NewLine();
}

} // namespace

void display_properties_menu(Behavior& behavior) {
    ImGui::Indent(6.0f);
    // 1. The scripts; one marked for removal is drawn no further this frame and removed after the list.
    std::string removed;
    int index = 0;
    for (const auto& [script, base] : behavior.get_scripts()) {
        ImGui::PushID(index++);
        if (remove_button()) {
            removed = script;
        } else {
            ImGui::SameLine();
            if (ImGui::CollapsingHeader(script.c_str())) {
                script_properties(behavior, script);
            }
        }
        ImGui::PopID();
    }
    // 2. Removing rebuilds the state, so it waits until nothing of the list is in use.
    if (!removed.empty()) {
        behavior._unload_script(removed);
    }
    // 3. Attaching.
    if (ImGui::CollapsingHeader("Scripts")) {
        script_files(behavior);
    }
    ImGui::Unindent(6.0f);
}
