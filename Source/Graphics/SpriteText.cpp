/*
 * Loads, saves and draws a line of text. load and set_text both end in _cut_text, so draw never
 * passes on more than MAX_TEXT bytes. draw finds the font by name in a cache that all components
 * share, derives a temporary Transform from the owner's and hands both to Graphics. The fonts
 * belong to the cache, not to the component, and release_fonts works on all of them at once.
 */
#include "Graphics/SpriteText.h"

#include "Core/ComponentRegistry.h"
#include "Core/JsonReader.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Graphics/Font.h"
#include "Graphics/Graphics.h"

#include <map>

namespace {

const bool s_registered = register_component<SpriteText>("SpriteText");

// One glyph pixel of a 128-pixel font per 1/128 of the object's height.
constexpr float FONT_PIXEL = 1.0f / static_cast<float>(Font::PIXEL_HEIGHT);

// Font name -> font; entries are never removed, so their addresses hold for the whole run.
std::map<std::string, Font>& g_fontCache() {
    // Built on the first call, so use does not depend on the order in which files initialise their
    // statics.
    static std::map<std::string, Font> cache;
    return cache;
}

const Font& cached_font(const std::string& name) {
    std::map<std::string, Font>& cache = g_fontCache();
    auto it = cache.find(name);
    if (it == cache.end()) {
        // The entry goes in before the load, so the font is loaded at its final address and need
        // not be moved afterwards.
        it = cache.emplace(name, Font()).first;
        it->second.load(name);
    }
    return it->second;
}

} // namespace

const std::string& SpriteText::_owner_name() const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string none;
    return get_owner() ? get_owner()->get_name() : none;
}

void SpriteText::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        LOG_WARNING("SpriteText of object '", _owner_name(), "' is not a JSON object");
        return;
    }
    const auto warn = [this](const char* key) {
        LOG_WARNING("Invalid/No value for '", key, "' on object: '", _owner_name(), "'");
    };
    if (const auto it = value.FindMember("Font Color"); it != value.MemberEnd()) {
        const rapidjson::Value& array = it->value;
        // Read into a local first: [1, 0.5, "x"] fails at the third element and m_color keeps its
        // old value. Elements after the third are ignored.
        glm::vec3 color;
        bool numbers = array.IsArray() && array.Size() >= 3;
        for (rapidjson::SizeType i = 0; numbers && i < 3; ++i) {
            numbers = json_to_float(array[i], color[static_cast<glm::length_t>(i)]);
        }
        if (numbers) {
            m_color = color;
        } else {
            warn("Font Color");
        }
    }
    const auto read_string = [&value, &warn](const char* key, std::string& out) {
        if (const auto it = value.FindMember(key); it != value.MemberEnd()) {
            if (it->value.IsString()) {
                out.assign(it->value.GetString(), it->value.GetStringLength());
            } else {
                warn(key);
            }
        }
    };
    read_string("Font Name", m_fontName);
    read_string("Text", m_text);
    _cut_text();
}

void SpriteText::set_text(const std::string& text) {
    m_text = text;
    _cut_text();
}

void SpriteText::_cut_text() {
    if (m_text.size() <= MAX_TEXT) {
        return;
    }
    // The text is longer than MAX_TEXT here, so m_text[cut], the first byte to go, exists. UTF-8
    // continuation bytes have the form 10xxxxxx. A three-byte character starting at 16383 moves
    // the cut from 16384 to 16383 and is dropped whole.
    std::size_t cut = MAX_TEXT;
    while (cut > 0 && (static_cast<unsigned char>(m_text[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    // Told once per component, so a script that sets a long text every frame does not flood the
    // log. It comes before the resize to report the original size.
    if (!m_cutTold) {
        m_cutTold = true;
        LOG_WARNING("The text of object '", _owner_name(), "' has ", m_text.size(), " bytes; it is cut to the first ",
                    cut, " (at most ", MAX_TEXT, ")");
    }
    m_text.resize(cut);
}

void SpriteText::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    rapidjson::Value color(rapidjson::kArrayType);
    for (glm::length_t i = 0; i < 3; ++i) {
        color.PushBack(static_cast<double>(m_color[i]), allocator);
    }
    value.AddMember("Font Color", color, allocator);
    value.AddMember("Font Name", rapidjson::Value(m_fontName.c_str(), allocator), allocator);
    value.AddMember("Text", rapidjson::Value(m_text.c_str(), allocator), allocator);
}

void SpriteText::draw() {
    if (m_fontName.empty()) {
        // Otherwise get_font would still report the font of the earlier name.
        m_font = nullptr;
        return;
    }
    m_font = &cached_font(m_fontName);
    const Transform* owner = get_owner() ? get_owner()->get_component<Transform>() : nullptr;
    if (!owner) {
        // Only a hand-made file leaves a text without its Transform: there is no box to write in.
        return;
    }
    // The owner's own transform stays untouched: moving it there and back would not be exact under a rotated
    // or scaled parent, and would dirty its whole subtree every frame.
    Transform placed;
    place_text(*owner, placed);
    Graphics::get_instance().draw_text(*m_font, m_text, &placed, m_color);
}

void SpriteText::place_text(const Transform& owner, Transform& text) {
    const glm::vec3 p = owner.get_world_position();
    const glm::vec2 s = owner.get_world_scale();
    // An owner at (10, 4) with scale (6, 2) gives the corner (7, 3) and a text scale of (6/128,
    // 2/128).
    text.set_position({p.x - s.x * 0.5f, p.y - s.y * 0.5f, p.z});
    text.set_scale(s * FONT_PIXEL);
    text.set_rotation(owner.get_world_rotation());
    text.set_shear(owner.get_shear_offset(), owner.get_shear_factor());
}

void SpriteText::release_fonts() {
    // Only the GL side is released, so the m_font pointers of living components still point at
    // existing entries.
    for (auto& [name, font] : g_fontCache()) {
        font.release();
    }
}
