// GlyphAtlas: every glyph bitmap of a font in one red-channel texture, so that a whole text draws with one
// texture bound and one call. Each glyph keeps a border of its own edge texels, so linear filtering at its
// edges reads what clamping to the edge of a texture of its own would. Owned by its Font; built while the font
// loads (needs the GL context), released with it.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <vector>

class GlyphAtlas {
public:
    GlyphAtlas() = default;
    GlyphAtlas(GlyphAtlas&& other) noexcept;
    GlyphAtlas& operator=(GlyphAtlas&& other) noexcept;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    ~GlyphAtlas();

    // A glyph's bitmap, rows from the top, `pitch` bytes apart; an empty one takes no place.
    void add(char code, const unsigned char* pixels, int width, int rows, int pitch);
    // Places every glyph added and builds the texture; the bitmaps are then let go.
    void build();
    void release();

    GLuint get_texture() const { return m_texture; }
    glm::ivec2 get_size() const { return m_size; }   // texels
    // The glyph's top left texel, its border excluded; none for a code without a bitmap.
    const glm::ivec2* find(char code) const;

    static constexpr int MAX_WIDTH = 2048;   // texels a shelf of glyphs may fill

private:
    struct Bitmap {
        char m_code = 0;
        int m_width = 0;
        int m_rows = 0;
        std::vector<std::uint8_t> m_pixels;   // rows from the top, packed
    };

    std::vector<Bitmap> m_bitmaps;   // until build
    std::map<char, glm::ivec2> m_origins;
    glm::ivec2 m_size{0};
    GLuint m_texture = 0;
};
