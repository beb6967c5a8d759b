// SpriteText: the component that writes one line of text in one colour and one TrueType font inside the box
// of its object's Transform, from the box's lower-left corner. Fonts come from a cache shared by every
// SpriteText: one entry per font name, added on first draw and kept (a font that failed to load included, so
// it is not tried again); the entries' GL objects are released with the renderer's, while the context exists.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <string>

class Font;

namespace glue {
class State;
}

class SpriteText : public DependentComponent<SpriteText, Transform> {
public:
    // Longer text is cut here (at a character's start), with one WARNING: a frame draws every character.
    static constexpr std::size_t MAX_TEXT = 16384; // bytes

    SpriteText() = default;

    // Every key is optional and silent when missing; a key of the wrong type, or a colour of fewer than three
    // numbers, is skipped with a warning.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void draw() override;

    void set_text(const std::string& text);
    std::string get_text() const { return m_text; }
    void set_color(const glm::vec3& color) { m_color = color; }
    glm::vec3 get_color() const { return m_color; }
    // Looked up (and loaded when new) by the next draw.
    void set_font_name(const std::string& name) { m_fontName = name; }
    std::string get_font_name() const { return m_fontName; }
    // The cache entry of the last draw; null while the font name is empty.
    const Font* get_font() const { return m_font; }

    // Where the text of an object goes, without touching the object: a root at the lower-left corner of its
    // box along the world axes, with its world rotation and shear, one font pixel 1/128 of its world scale.
    static void place_text(const Transform& owner, Transform& text);
    // The cache's GL objects go; the entries stay, empty.
    static void release_fonts();

    // Binds the Lua usertype "SpriteText" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    const std::string& _owner_name() const;
    void _cut_text();

    const Font* m_font = nullptr;   // the cache's
    glm::vec3 m_color{0.0f};        // RGB, 0..1
    std::string m_text;
    std::string m_fontName;         // file stem below "Assets/UI/Fonts/"; empty draws nothing
    bool m_cutTold = false;         // the WARNING of a cut text was given
};
