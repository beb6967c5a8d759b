/*
 * Renders a font file's first 128 character codes through FreeType and keeps the results as GL
 * objects. load opens the library and the face, _load_glyphs turns each code into a texture, its
 * metrics and an atlas entry, and _create_quad_buffer adds the vertex objects. FreeType is needed
 * only during load: both handles are closed before it returns. Moving hands the GL names over and
 * zeroes them in the source, so one Font at a time deletes them.
 */
#include "Graphics/Font.h"

#include "Core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

namespace {

const char* const FONT_FOLDER = "Assets/UI/Fonts/";

int s_openCount = 0;

// FreeType's own text for its error codes, from its error list (the library may be built without the strings).
const char* freetype_reason(FT_Error error) {
#undef FTERRORS_H_
// These macros turn the error list into a switch, one case per code returning its text. The #undef
// above lifts the list's include guard, which would otherwise leave the switch empty if the list
// was included before.
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) \
    case v:                   \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "unknown error";
}

// Leaves the new texture bound; _load_glyphs unbinds after its last glyph.
GLuint glyph_texture(const FT_Bitmap& bitmap) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(bitmap.width), static_cast<GLsizei>(bitmap.rows),
                 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.buffer);
    // Clamping keeps linear filtering from blending a glyph's edge with its opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

} // namespace

Font::Font(Font&& other) noexcept
    : m_name(std::move(other.m_name)), m_characters(std::exchange(other.m_characters, {})),
      m_vertexArray(std::exchange(other.m_vertexArray, 0u)), m_vertexBuffer(std::exchange(other.m_vertexBuffer, 0u)),
      m_atlas(std::move(other.m_atlas)) {}

// The old GL objects go first, since their names are about to be overwritten; the self-check keeps
// an assignment to itself from deleting them.
Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        release();
        m_name = std::move(other.m_name);
        m_characters = std::exchange(other.m_characters, {});
        m_vertexArray = std::exchange(other.m_vertexArray, 0u);
        m_vertexBuffer = std::exchange(other.m_vertexBuffer, 0u);
        m_atlas = std::move(other.m_atlas);
    }
    return *this;
}

Font::~Font() { release(); }

// Needs the GL context while there is anything to delete. Names are zeroed and the map emptied, so
// a second call, such as the destructor's, deletes nothing twice.
void Font::release() {
    for (const auto& [code, character] : m_characters) {
        if (character.m_texture) {
            glDeleteTextures(1, &character.m_texture);
        }
    }
    m_characters.clear();
    m_atlas.release();
    if (m_vertexBuffer) {
        glDeleteBuffers(1, &m_vertexBuffer);
        m_vertexBuffer = 0;
    }
    if (m_vertexArray) {
        glDeleteVertexArrays(1, &m_vertexArray);
        m_vertexArray = 0;
    }
}

int Font::get_open_count() { return s_openCount; }

const Character& Font::get_character(char c) const {
    // One shared default stands in for every missing character, so the returned reference is valid
    // even then. A reference to a real glyph ends with release.
    static const Character none;
    const auto it = m_characters.find(c);
    return it == m_characters.end() ? none : it->second;
}

void Font::load(const std::string& name) {
    m_name = name;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        LOG_INFO("FreeType failed to initialize");
        return;
    }
    FT_Face face = nullptr;
    const std::string path = FONT_FOLDER + name + ".ttf";
    ++s_openCount;
    if (const FT_Error error = FT_New_Face(library, path.c_str(), 0, &face)) {
        LOG_ERROR("Failed to load font '", path, "': ", freetype_reason(error));
        FT_Done_FreeType(library);
        return;
    }
    // Width 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(face, 0, PIXEL_HEIGHT)) {
        LOG_INFO("Failed to set pixel sizes");
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return;
    }
    _load_glyphs(face);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    _create_quad_buffer();
}

void Font::_load_glyphs(void* handle) {
    const auto face = static_cast<FT_Face>(handle);
    // Glyph bitmaps have unpadded rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int code = 0; code < GLYPH_COUNT; ++code) {
        // A code that fails is skipped and gets no map entry; get_character then returns the
        // default for it.
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER)) {
            LOG_INFO("Failed to load Glyph");
            continue;
        }
        // FreeType reuses this one slot for every character: its bitmap must be consumed before
        // the next FT_Load_Char.
        const FT_GlyphSlot glyph = face->glyph;
        Character character;
        character.m_texture = glyph_texture(glyph->bitmap);
        character.m_size = {static_cast<int>(glyph->bitmap.width), static_cast<int>(glyph->bitmap.rows)};
        character.m_bearing = {glyph->bitmap_left, glyph->bitmap_top};
        // In 1/64 pixel, so 4608 means 72 pixels; readers have to divide by 64.
        character.m_advance = static_cast<unsigned>(glyph->advance.x);
        m_characters[static_cast<char>(code)] = character;
        m_atlas.add(static_cast<char>(code), glyph->bitmap.buffer, character.m_size.x, character.m_size.y,
                    glyph->bitmap.pitch);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    m_atlas.build();
}

void Font::_create_quad_buffer() {
    glGenVertexArrays(1, &m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // Reserves 96 bytes (6 vertices of 4 floats) without contents; the vertices are to be written
    // per glyph.
    glBufferData(GL_ARRAY_BUFFER, QUAD_BYTES, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so the unbinding below does not
    // detach it.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}
