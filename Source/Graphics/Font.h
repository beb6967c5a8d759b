// Font: a TrueType file turned into what text drawing needs: one red-channel texture per character code 0 to
// 127 rendered 128 pixels high, the same glyphs in one atlas (a whole text draws with one call), the metrics
// that place each glyph, and a vertex array for one glyph quad at a time. Owns its GL objects (move-only); the text component's font cache holds the fonts and releases them
// with the renderer, while the context exists. Main thread only; load needs the GL context.
#pragma once

#include "Graphics/GlyphAtlas.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>
#include <string>

// One glyph. A character the font has none for reads as this default: no texture, no size, no advance.
struct Character {
    GLuint m_texture = 0;
    glm::ivec2 m_size{0};      // bitmap width and rows, pixels
    glm::ivec2 m_bearing{0};   // bitmap left and top, pixels from the pen and the baseline
    unsigned m_advance = 0;    // 1/64 pixel
};

class Font {
public:
    static constexpr int PIXEL_HEIGHT = 128;
    static constexpr int GLYPH_COUNT = 128;   // codes 0 to 127
    static constexpr GLsizeiptr QUAD_BYTES = 6 * 4 * sizeof(float);   // six vertices (x, y, u, v)

    Font() = default;
    Font(Font&& other) noexcept;
    Font& operator=(Font&& other) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Reads "Assets/UI/Fonts/<name>.ttf". A failure is logged at INFO level and leaves the font partly
    // filled: a missing file gives no glyphs and no vertex array.
    void load(const std::string& name);
    // Deletes the glyph textures and the vertex objects; the font then draws nothing.
    void release();

    const std::string& get_name() const { return m_name; }
    const std::map<char, Character>& get_characters() const { return m_characters; }
    const Character& get_character(char c) const;
    GLuint get_vertex_array() const { return m_vertexArray; }
    GLuint get_vertex_buffer() const { return m_vertexBuffer; }
    const GlyphAtlas& get_atlas() const { return m_atlas; }

    // How many font files load has opened in this run.
    static int get_open_count();

private:
    void _load_glyphs(void* face);
    void _create_quad_buffer();

    std::string m_name;
    std::map<char, Character> m_characters;
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GlyphAtlas m_atlas;
};
