/*
 * Packs a font's glyph bitmaps into one GL texture in two steps. add copies each bitmap into
 * memory; build lays the copies out on shelves, records their origins for find, uploads the texels
 * and drops the copies. Until build has run, find returns null and the texture name is 0.
 */
#include "Graphics/GlyphAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// Size and texture name are exchanged for zero, so the destructor of the moved-from atlas does not
// delete the texture taken over here.
GlyphAtlas::GlyphAtlas(GlyphAtlas&& other) noexcept
    : m_bitmaps(std::move(other.m_bitmaps)), m_origins(std::move(other.m_origins)),
      m_size(std::exchange(other.m_size, glm::ivec2(0))), m_texture(std::exchange(other.m_texture, 0u)) {}

GlyphAtlas& GlyphAtlas::operator=(GlyphAtlas&& other) noexcept {
    if (this != &other) {
        // The texture held so far must go before its name is overwritten, or it would leak. The
        // self check matters because release would empty the source as well.
        release();
        m_bitmaps = std::move(other.m_bitmaps);
        m_origins = std::move(other.m_origins);
        m_size = std::exchange(other.m_size, glm::ivec2(0));
        m_texture = std::exchange(other.m_texture, 0u);
    }
    return *this;
}

GlyphAtlas::~GlyphAtlas() { release(); }

void GlyphAtlas::release() {
    if (m_texture != 0) {
        glDeleteTextures(1, &m_texture);
        m_texture = 0;
    }
    m_bitmaps.clear();
    m_origins.clear();
    m_size = glm::ivec2(0);
}

void GlyphAtlas::add(char code, const unsigned char* pixels, int width, int rows, int pitch) {
    // The 2 counts the border on both sides, so the widest glyph accepted has 2046 texels. A
    // refused glyph gets no origin.
    if (width <= 0 || rows <= 0 || !pixels || width + 2 > MAX_WIDTH) {
        return;
    }
    Bitmap bitmap{code, width, rows, std::vector<std::uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(rows))};
    for (int y = 0; y < rows; ++y) {
        // The copy drops the padding between rows: at width 5 and pitch 8, three bytes of each row
        // stay behind.
        const unsigned char* row = pixels + static_cast<std::ptrdiff_t>(y) * std::abs(pitch);
        std::copy_n(row, width, bitmap.m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    m_bitmaps.push_back(std::move(bitmap));
}

const glm::ivec2* GlyphAtlas::find(char code) const {
    const auto it = m_origins.find(code);
    return it == m_origins.end() ? nullptr : &it->second;
}

void GlyphAtlas::build() {
    // 1. Shelves, left to right and top to bottom, each glyph with a border of one texel.
    glm::ivec2 pen(0);
    int shelf = 0;
    for (const Bitmap& bitmap : m_bitmaps) {
        // Opens a new shelf below the tallest glyph of this one: at pen.x 2040 a glyph of width 10
        // would reach 2052. The width check in add guarantees that a glyph fits on an empty shelf.
        if (pen.x + bitmap.m_width + 2 > MAX_WIDTH) {
            pen = {0, pen.y + shelf};
            shelf = 0;
        }
        m_origins[bitmap.m_code] = pen + 1;
        pen.x += bitmap.m_width + 2;
        shelf = std::max(shelf, bitmap.m_rows + 2);
        m_size.x = std::max(m_size.x, pen.x);
    }
    m_size.y = pen.y + shelf;
    if (m_size.x == 0 || m_size.y == 0) {
        m_bitmaps.clear();
        return;
    }
    // 2. Each bitmap and its border, the border repeating the nearest edge texel.
    std::vector<std::uint8_t> texels(static_cast<size_t>(m_size.x) * static_cast<size_t>(m_size.y), 0);
    for (const Bitmap& bitmap : m_bitmaps) {
        const glm::ivec2 origin = m_origins.at(bitmap.m_code);
        // Runs one texel past each side; the clamp makes y = -1 read row 0 and y = m_rows read the
        // last row.
        for (int y = -1; y <= bitmap.m_rows; ++y) {
            const int sourceY = std::clamp(y, 0, bitmap.m_rows - 1);
            for (int x = -1; x <= bitmap.m_width; ++x) {
                const int sourceX = std::clamp(x, 0, bitmap.m_width - 1);
                texels[static_cast<size_t>(origin.y + y) * static_cast<size_t>(m_size.x) +
                       static_cast<size_t>(origin.x + x)] =
                    bitmap.m_pixels[static_cast<size_t>(sourceY) * static_cast<size_t>(bitmap.m_width) +
                                    static_cast<size_t>(sourceX)];
            }
        }
    }
    m_bitmaps.clear();
    // 3. The texture, filtered as each glyph's own is.
    glCreateTextures(GL_TEXTURE_2D, 1, &m_texture);
    glTextureStorage2D(m_texture, 1, GL_R8, m_size.x, m_size.y);
    // Rows are m_size.x bytes with no padding, while GL's default alignment of 4 would expect
    // padding for widths that are not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(m_texture, 0, 0, 0, m_size.x, m_size.y, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glTextureParameteri(m_texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(m_texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTextureParameteri(m_texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(m_texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
