/*
 * Each read looks its key up through _find and writes the caller's variable only when the type
 * fits, so defaults set beforehand survive. Null from _find ends the read silently, while a wrong
 * type goes to _warn. Value and component are held by reference and must outlive the reader.
 */
#include "Menus/WidgetJson.h"

#include "Core/Component.h"
#include "Core/Log.h"
#include "Core/Object.h"

namespace {

std::string owner_name(const Component& component) {
    return component.get_owner() ? component.get_owner()->get_name() : std::string();
}

} // namespace

bool WidgetJson::is_object() const {
    if (!m_value.IsObject()) {
        LOG_WARNING("Widget of object '", owner_name(m_component), "' is not a JSON object");
        return false;
    }
    return true;
}

const rapidjson::Value* WidgetJson::_find(const char* key) const {
    // FindMember needs an object, so this check lets reads run even after is_object returned
    // false.
    if (!m_value.IsObject()) {
        return nullptr;
    }
    const auto it = m_value.FindMember(key);
    return it == m_value.MemberEnd() ? nullptr : &it->value;
}

void WidgetJson::_warn(const char* key) const {
    LOG_WARNING("Invalid/No value for '", key, "' on object: '", owner_name(m_component), "'");
}

void WidgetJson::read(const char* key, std::string& out) const {
    if (const rapidjson::Value* value = _find(key)) {
        if (value->IsString()) {
            // The explicit length keeps any null characters inside the string.
            out.assign(value->GetString(), value->GetStringLength());
        } else {
            _warn(key);
        }
    }
}

void WidgetJson::read(const char* key, bool& out) const {
    if (const rapidjson::Value* value = _find(key)) {
        if (value->IsBool()) {
            out = value->GetBool();
        } else {
            _warn(key);
        }
    }
}

void WidgetJson::read(const char* key, int& out) const {
    if (const rapidjson::Value* value = _find(key)) {
        // IsInt refuses 2.0 and numbers beyond 32 bits.
        if (value->IsInt()) {
            out = value->GetInt();
        } else {
            _warn(key);
        }
    }
}

void WidgetJson::read(const char* key, float& out) const {
    if (const rapidjson::Value* value = _find(key)) {
        // Whole numbers pass too: 3 becomes 3.0f.
        if (value->IsNumber()) {
            out = static_cast<float>(value->GetDouble());
        } else {
            _warn(key);
        }
    }
}
