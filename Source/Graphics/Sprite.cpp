/*
 * Draws a textured, coloured or combined quad at its object's Transform, and reads and writes its
 * settings as JSON. Loading changes a setting only when its value is valid, and logs a warning for
 * one of the wrong kind. A texture repeat other than 1 x 1 needs a mesh of its own, which is built
 * on first use and dropped when the repeat changes; draw picks its path by whether that mesh
 * exists.
 */
#include "Graphics/Sprite.h"

#include "Core/ComponentRegistry.h"
#include "Core/JsonReader.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Graphics/Graphics.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"

#include <cmath>

namespace {

const bool s_registered = register_component<Sprite>("Sprite");

// Path characters a Texture* name drops: "Assets/" in front and ".png" behind.
constexpr size_t PATH_PREFIX = 7;
// "Assets/Hero.png" has 15 characters, so 15 - 7 - 4 = 4 are kept from position 7: "Hero".
constexpr size_t PATH_SUFFIX = 4;

// Writes `out` only after both elements have passed, so callers may hand in a live member.
bool read_ints(const rapidjson::Value& array, glm::ivec2& out) {
    if (!array.IsArray() || array.Size() != 2 || !array[0].IsInt() || !array[1].IsInt()) {
        return false;
    }
    out = {array[0].GetInt(), array[1].GetInt()};
    return true;
}

rapidjson::Value int_pair(const glm::ivec2& pair, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    array.PushBack(pair.x, allocator).PushBack(pair.y, allocator);
    return array;
}

// Rounds down to a step of 1/255: 0.5 becomes 127/255, about 0.498. Values above 1 are not
// clamped.
float quantise(float channel) { return std::trunc(channel * 255.0f) / 255.0f; }

} // namespace

Sprite::Sprite(glm::vec4 color) : m_color(color) {}

// The repeat mesh is not copied; the new sprite builds its own when first needed.
Sprite::Sprite(const Sprite& other)
    : DependentComponent<Sprite, Transform>(other), m_texture(other.m_texture), m_textureName(other.m_textureName),
      m_textureRepeat(other.m_textureRepeat), m_useTexture(other.m_useTexture), m_useColor(other.m_useColor),
      m_flip(other.m_flip), m_color(other.m_color) {
    // An empty name stands for the texture the source has (none, or the default after init).
    if (!m_textureName.empty()) {
        m_texture = TextureMgr::get_instance().get_texture(m_textureName, TextureMgr::standard_params());
    }
}

Sprite::~Sprite() = default;

const std::string& Sprite::_owner_name() const {
    // Static, so the returned reference stays valid for a sprite without an owner.
    static const std::string none;
    return get_owner() ? get_owner()->get_name() : none;
}

void Sprite::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        LOG_WARNING("Sprite of object '", _owner_name(), "' is not a JSON object");
        return;
    }
    const auto warn = [this](const char* key) {
        LOG_WARNING("Invalid/No value for '", key, "' on object: '", _owner_name(), "'");
    };
    // A missing key is skipped silently and keeps the current value; only a present key of the
    // wrong type is reported. The other settings follow the same rule.
    if (const auto it = value.FindMember("Texture"); it != value.MemberEnd()) {
        if (it->value.IsString()) {
            set_texture(std::string(it->value.GetString(), it->value.GetStringLength()));
        } else {
            warn("Texture");
        }
    }
    if (const auto it = value.FindMember("Color"); it != value.MemberEnd()) {
        _read_color(it->value);
    }
    if (const auto it = value.FindMember("Use Texture"); it != value.MemberEnd()) {
        if (it->value.IsBool()) {
            m_useTexture = it->value.GetBool();
        } else {
            warn("Use Texture");
        }
    }
    if (const auto it = value.FindMember("Use Color"); it != value.MemberEnd()) {
        if (it->value.IsBool()) {
            m_useColor = it->value.GetBool();
        } else {
            warn("Use Color");
        }
    }
    if (const auto it = value.FindMember("Texture Repeat"); it != value.MemberEnd()) {
        glm::ivec2 repeat;
        if (read_ints(it->value, repeat)) {
            set_texture_repeat(repeat);
        } else {
            warn("Texture Repeat");
        }
    }
    if (const auto it = value.FindMember("Flip"); it != value.MemberEnd()) {
        if (!read_ints(it->value, m_flip)) {
            warn("Flip");
        }
    }
}

void Sprite::_read_color(const rapidjson::Value& array) {
    const bool sized = array.IsArray() && (array.Size() == 3 || array.Size() == 4);
    // Starts from the current colour, so three elements keep the alpha: [1, 0, 0] over an alpha of
    // 0.5 gives (1, 0, 0, 0.5). Working on a copy means one bad element discards the whole array
    // rather than leaving a half-read colour.
    glm::vec4 color = m_color;
    bool numbers = sized;
    for (rapidjson::SizeType i = 0; numbers && i < array.Size(); ++i) {
        numbers = json_to_float(array[i], color[static_cast<glm::length_t>(i)]);
    }
    if (!numbers) {
        LOG_WARNING("Invalid/No value for 'Color' on object: '", _owner_name(), "'");
        return;
    }
    // Read as written: only set_color quantises.
    m_color = color;
}

void Sprite::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Texture", rapidjson::Value(m_textureName.c_str(), allocator), allocator);
    rapidjson::Value color(rapidjson::kArrayType);
    // Always four channels, even if the colour was loaded from three.
    for (glm::length_t i = 0; i < 4; ++i) {
        color.PushBack(static_cast<double>(m_color[i]), allocator);
    }
    value.AddMember("Color", color, allocator);
    value.AddMember("Use Texture", m_useTexture, allocator);
    value.AddMember("Use Color", m_useColor, allocator);
    value.AddMember("Texture Repeat", int_pair(m_textureRepeat, allocator), allocator);
    value.AddMember("Flip", int_pair(m_flip, allocator), allocator);
}

void Sprite::init() {
    // Fills in the default only when nothing was set. m_textureName is left alone, so save does
    // not record the default as a choice.
    if (!m_texture) {
        m_texture = TextureMgr::get_instance().get_default_texture();
    }
}

void Sprite::draw() {
    const Transform* transform = get_owner() ? get_owner()->get_component<Transform>() : nullptr;
    if (!transform) {
        // Only a hand-made file leaves a sprite without its Transform: there is nowhere to draw it.
        return;
    }
    Graphics& graphics = Graphics::get_instance();
    // Null for a repeat of 1 x 1, which takes the draw_sprite path.
    const Mesh* repeat = get_repeat_mesh();
    if (!repeat) {
        // The mode is 3 with both flags set, 0 with colour alone, and 1 whenever colour is off,
        // even if Use Texture is off too. The branches for the repeat mesh below distinguish the
        // same three cases.
        graphics.draw_sprite(*transform, m_texture, m_color, m_useColor ? (m_useTexture ? 3 : 0) : 1, m_flip);
        return;
    }
    if (m_useColor && m_useTexture) {
        graphics.draw_mesh_textured_colored(transform, repeat ? repeat : &Mesh::textured_quad(), m_texture, m_color,
                                            3, m_flip.x, m_flip.y);
    } else if (m_useColor) {
        graphics.draw_mesh_colored(transform, repeat ? repeat : &Mesh::unit_quad(), m_color);
    } else {
        graphics.draw_mesh_textured(transform, repeat ? repeat : &Mesh::textured_quad(), m_texture, m_flip.x,
                                    m_flip.y);
    }
}

void Sprite::set_texture(const std::string& name) {
    if (name.empty()) {
        m_texture = nullptr;
        return;
    }
    // A refused name leaves both the texture and the stored name unchanged.
    if (!TextureMgr::accept_texture_name(name, _owner_name())) {
        return;
    }
    m_texture = TextureMgr::get_instance().get_texture(name, TextureMgr::standard_params());
    m_textureName = name;
}

void Sprite::set_texture(Texture* texture) {
    m_texture = texture;
    m_textureName = texture ? texture->get_path() : std::string();
    // Shorter paths are kept whole: below 11 characters the unsigned length in the next line would
    // wrap around.
    if (m_textureName.size() >= PATH_PREFIX + PATH_SUFFIX) {
        m_textureName = m_textureName.substr(PATH_PREFIX, m_textureName.size() - PATH_PREFIX - PATH_SUFFIX);
    }
}

void Sprite::set_texture_repeat(glm::ivec2 repeat) {
    if (repeat == m_textureRepeat) {
        return;
    }
    m_textureRepeat = repeat;
    // The old mesh has the previous repeat baked into its texture coordinates; get_repeat_mesh
    // builds the next one on demand.
    m_repeatMesh.reset();
}

// Const yet fills the cached mesh on demand. The sprite owns the result, so the pointer is good
// only until the repeat changes or the sprite is destroyed.
const Mesh* Sprite::get_repeat_mesh() const {
    if (!m_repeatMesh && m_textureRepeat != glm::ivec2(1, 1)) {
        m_repeatMesh = build_repeat_mesh(m_textureRepeat);
    }
    return m_repeatMesh.get();
}

// The quad stays 1 x 1 and only the texture coordinates grow: a repeat of (3, 2) runs u from 0 to
// 3 and v from 0 at the top edge to 2 at the bottom. The corners are in strip order, so the two
// triangles share the middle pair.
std::unique_ptr<Mesh> Sprite::build_repeat_mesh(glm::ivec2 repeat) {
    const glm::vec2 r(repeat);
    return std::make_unique<Mesh>(GL_TRIANGLE_STRIP,
                                  std::vector<glm::vec2>{{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}},
                                  std::vector<glm::vec2>{{0.0f, 0.0f}, {r.x, 0.0f}, {0.0f, r.y}, {r.x, r.y}},
                                  std::vector<std::uint16_t>{});
}

void Sprite::set_color(const glm::vec4& color) {
    m_color = {quantise(color.r), quantise(color.g), quantise(color.b), quantise(color.a)};
}

void Sprite::set_alpha(float alpha) { set_color({m_color.r, m_color.g, m_color.b, alpha}); }
