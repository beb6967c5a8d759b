// WidgetJson: reads the optional keys of a menu widget's JSON object. A missing key leaves the field as it is,
// silently; a key of the wrong type (a non-integer ID, a string where a flag belongs) is skipped with the
// warning that names the object.
#pragma once

#include <rapidjson/document.h>

#include <string>

class Component;

class WidgetJson {
public:
    WidgetJson(const rapidjson::Value& value, const Component& component) : m_value(value), m_component(component) {}

    // False when the widget's value is no JSON object (warned once); then every read does nothing.
    bool is_object() const;
    void read(const char* key, std::string& out) const;
    void read(const char* key, bool& out) const;
    void read(const char* key, int& out) const;   // signed, so a negative ID reads as written
    void read(const char* key, float& out) const;

private:
    const rapidjson::Value* _find(const char* key) const;
    void _warn(const char* key) const;

    const rapidjson::Value& m_value;
    const Component& m_component;
};
