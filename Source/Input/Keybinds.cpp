#include "Input/Keybinds.h"

#include "Core/AtomicFile.h"
#include "Core/JsonReader.h"
#include "Core/Log.h"
#include "Core/SaveFolder.h"
#include "Core/Utils.h"

#include <GLFW/glfw3.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cctype>
#include <filesystem>
#include <system_error>

std::map<std::string, int> g_keybindings;
std::string g_keybindingsPath;
std::string g_defaultKeybindingsPath;

namespace {

bool file_exists(const std::string& path) {
    // The error_code overload does not throw; a check that fails reads as a missing file.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Why a file could not be read, as the player can act on it.
std::string unreadable_because(const std::string& path) {
    std::error_code error;
    // Folders are tested first because a folder also exists and would otherwise end up in the
    // vague last message.
    if (std::filesystem::is_directory(path, error)) {
        return "'" + path + "' is a folder, not a file.";
    }
    if (!std::filesystem::exists(path, error)) {
        return "'" + path + "' does not exist.";
    }
    return "'" + path + "' cannot be read.";
}

} // namespace

void Keybinds::init_from_files(const std::string& saveFolder) {
    g_keybindingsPath = saveFolder + "Keybindings.json";
    g_defaultKeybindingsPath = "Data/DefaultKeybindings.json";
    // The bindings are saved only at the end of a run: a run killed meanwhile would leave its file for long.
    if (remove_left_temporary(g_keybindingsPath)) {
        LOG_INFO("Removed '", g_keybindingsPath, ".tmp' left by a save that did not finish");
    }
    // The defaults first and the player's file over them: an action the player's file leaves out, or binds
    // with something that is no key code, keeps its default. The player's file is only read here.
    const bool defaults = _load(g_defaultKeybindingsPath);
    if (!file_exists(g_keybindingsPath)) {
        // An empty player's file written from unreadable defaults would hide the defaults for good.
        if (defaults) {
            save_keybinds();
        }
    } else if (!_load(g_keybindingsPath)) {
        LOG_WARNING("Using the default key bindings; '", g_keybindingsPath, "' is left as it is");
    }
}

bool Keybinds::_load(const std::string& path) {
    std::string text;
    if (!read_text_file(path, text)) {
        LOG_ERROR("Failed to open keybindings file. ", unreadable_because(path));
        return false;
    }
    rapidjson::Document document;
    if (!parse_json_document(text, path, document)) {
        return false;
    }
    if (!document.IsArray()) {
        LOG_ERROR("Keybindings file '", path, "' does not hold an array; no bindings read.");
        return false;
    }
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        _read_element(document[i], i, path);
    }
    return true;
}

// Each type is checked before the value is read, because RapidJSON's getters require the matching
// type. A rejected element leaves the table untouched.
void Keybinds::_read_element(const rapidjson::Value& element, size_t index, const std::string& path) {
    if (!element.IsObject()) {
        LOG_WARNING("Skipped element ", index, " of keybindings file '", path, "': not an object");
        return;
    }
    const auto action = element.FindMember("Key");
    const auto binding = element.FindMember("Binding");
    if (action == element.MemberEnd() || !action->value.IsString()) {
        LOG_WARNING("Skipped element ", index, " of keybindings file '", path, "': 'Key' is no string");
        return;
    }
    // IsInt also rejects 65.0 and "65".
    if (binding == element.MemberEnd() || !binding->value.IsInt()) {
        LOG_WARNING("Skipped element ", index, " of keybindings file '", path, "': 'Binding' is no integer");
        return;
    }
    // 0 is what an action entered by the rebinding widget holds before it gets a key.
    if (binding->value.GetInt() < 0 || binding->value.GetInt() > GLFW_KEY_LAST) {
        LOG_WARNING("Skipped element ", index, " of keybindings file '", path, "': 'Binding' ",
                    binding->value.GetInt(), " is no key code");
        return;
    }
    const std::string name(action->value.GetString(), action->value.GetStringLength());
    // "Jump" and "jump" share one entry, and the later element wins.
    g_keybindings[to_lower(name)] = binding->value.GetInt();
}

std::string Keybinds::_to_json() {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const auto& [action, key] : g_keybindings) {
        // Lowered again because the table is a global that code outside this class can write to.
        const std::string name = to_lower(action);
        writer.StartObject();
        writer.Key("Key");
        writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writer.Key("Binding");
        writer.Int(key);
        writer.EndObject();
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void Keybinds::save_keybinds() {
    std::string error;
    // A failure is logged and reported but not returned; the changed bindings stay in effect in
    // memory.
    if (!write_file_atomic(g_keybindingsPath, _to_json(), error)) {
        LOG_ERROR("Failed to open keybindings directory to save keybinds. ", error);
        report_failed_save(g_keybindingsPath, error);
    }
}

void Keybinds::reset_bindings() {
    _load(g_defaultKeybindingsPath);
    save_keybinds();
}

int Keybinds::get_key(const std::string& action) {
    // find, unlike operator[], adds no entry for an unknown action.
    const auto found = g_keybindings.find(to_lower(action));
    return found == g_keybindings.end() ? -1 : found->second;
}

std::string Keybinds::get_key_name(const std::string& action) {
    const int key = g_keybindings.try_emplace(to_lower(action), 0).first->second;
    // Named as the keys' caps read.
    switch (key) {
    case GLFW_KEY_RIGHT: return "Right";
    case GLFW_KEY_LEFT: return "Left";
    case GLFW_KEY_DOWN: return "Down";
    case GLFW_KEY_UP: return "Up";
    case GLFW_KEY_SPACE: return "Space";
    case GLFW_KEY_ENTER: return "Enter";
    default: break;
    }
    if (key < 0 || key > 254 || !std::isalpha(key)) {
        return {};
    }
    const char* name = glfwGetKeyName(key, -1);
    return name ? name : "";
}

void Keybinds::set_key(const std::string& action, int key) { g_keybindings[to_lower(action)] = key; }
