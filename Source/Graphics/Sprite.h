// Sprite: the component that shows its object as a textured and/or coloured quad of one world unit, placed by
// the object's Transform. It can repeat its texture, mirror it per axis and tint it. Owned by its Object; the
// texture belongs to the TextureMgr, the repeat mesh (present only while the repeat is not (1, 1)) to the
// sprite alone.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"
#include "Graphics/Mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

class Texture;

namespace glue {
class State;
}

class Sprite : public DependentComponent<Sprite, Transform> {
public:
    explicit Sprite(glm::vec4 color = glm::vec4(1.0f));
    // The copy asks the texture manager again for the texture and builds a repeat mesh of its own.
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite() override;

    // Every key is optional; a key of the wrong type is skipped with a warning.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void init() override;
    void draw() override;
    // The editor's panel: the texture name, edited in place.
    friend void display_properties_menu(Sprite& sprite);

    // An empty name clears the texture and keeps the name; otherwise the texture manager's texture of it.
    void set_texture(const std::string& name);
    // The name becomes the texture's path without its first 7 and last 4 characters (kept whole when
    // shorter than that).
    void set_texture(Texture* texture);
    Texture* get_texture() const { return m_texture; }
    std::string get_texture_name() const { return m_textureName; }
    void set_texture_repeat(glm::ivec2 repeat);
    glm::ivec2 get_texture_repeat() const { return m_textureRepeat; }
    // Made on first use, so that a level can be read without a GL context (tests, fuzzing); null for (1, 1).
    const Mesh* get_repeat_mesh() const;

    // Each channel quantised to 1/255, truncating toward zero.
    void set_color(const glm::vec4& color);
    const glm::vec4& get_color() const { return m_color; }
    void set_alpha(float alpha);
    float get_alpha() const { return m_color.a; }
    void set_use_color(bool use) { m_useColor = use; }
    bool get_use_color() const { return m_useColor; }
    void set_use_texture(bool use) { m_useTexture = use; }
    bool get_use_texture() const { return m_useTexture; }
    void set_flip_x(bool flip) { m_flip.x = flip ? -1 : 1; }
    bool get_flip_x() const { return m_flip.x == -1; }
    void set_flip_y(bool flip) { m_flip.y = flip ? -1 : 1; }
    bool get_flip_y() const { return m_flip.y == -1; }
    glm::ivec2 get_flip() const { return m_flip; }

    // The repeat quad: v = 0 on the top edge, (repeat.x, repeat.y) at the bottom-right corner.
    static std::unique_ptr<Mesh> build_repeat_mesh(glm::ivec2 repeat);

    // Binds the Lua usertype "Sprite" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    void _read_color(const rapidjson::Value& value);
    const std::string& _owner_name() const;

    Texture* m_texture = nullptr;        // the TextureMgr's; the default texture after init
    std::string m_textureName;           // what is saved
    glm::ivec2 m_textureRepeat{1, 1};
    mutable std::unique_ptr<Mesh> m_repeatMesh;  // null while the repeat is (1, 1) or before its first use
    bool m_useTexture = true;
    bool m_useColor = false;
    glm::ivec2 m_flip{1, 1};             // per axis +1 normal, -1 mirrored
    glm::vec4 m_color;                   // RGBA, 0..1
};
