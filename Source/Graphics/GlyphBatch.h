// GlyphBatch: the glyphs of many lines of text in one font drawn with one instanced call from the font's
// atlas, each glyph a quad placed by its line's matrix and tinted by its line's colour, in the order given.
// Owned by the renderer; init after the window exists, release before the context goes. Main thread only.
#pragma once

#include "Graphics/InstanceStream.h"
#include "Graphics/Shader.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <string>
#include <vector>

class Camera;
class Font;

struct GlyphInstance {
    glm::mat4 m_model{1.0f};       // the line's
    glm::vec4 m_quad{0.0f};        // x0, y0 (bottom left), x1, y1 in font pixels
    glm::vec4 m_texCoords{0.0f};   // u0, v0 (top left), u1, v1 in the atlas
    glm::vec4 m_color{0.0f};       // rgb; a unused
};

class GlyphBatch {
public:
    GlyphBatch() = default;
    GlyphBatch(const GlyphBatch&) = delete;
    GlyphBatch& operator=(const GlyphBatch&) = delete;
    ~GlyphBatch();

    void init();
    void release();
    const Shader& get_shader() const { return m_shader; }

    // The visible glyphs of one line of `text`, from the origin along x in whole font pixels, appended to
    // `glyphs`; characters without a glyph in the atlas only advance.
    static void append_line(const Font& font, const std::string& text, const glm::mat4& model,
                            const glm::vec3& color, std::vector<GlyphInstance>& glyphs);

    // Every glyph in order, sampling `atlas`, seen by `camera`; leaves no program, vertex array or texture bound.
    void draw(GLuint atlas, Camera& camera, const std::vector<GlyphInstance>& glyphs);

private:
    Shader m_shader;
    InstanceStream m_stream;
};
