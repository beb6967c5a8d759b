// QuadBatch: many one-unit quads of one texture drawn with one instanced call, each with its own model matrix,
// colour and blend row, in the order given and with the pixels Graphics::draw_mesh gives each of them (the same
// quad, the same arithmetic). Owned by the renderer; init after the window exists, release before the context
// goes. Main thread only.
#pragma once

#include "Graphics/InstanceStream.h"
#include "Graphics/Shader.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

class Texture;

// One quad of a batch: its mirroring is folded into the matrix, its row given as the row's factors.
struct QuadInstance {
    glm::mat4 m_model{1.0f};
    glm::vec4 m_color{0.0f};
    glm::ivec4 m_factors{0};   // colorOneFactor, textureOneFactor, blendMode, unused
};

class QuadBatch {
public:
    QuadBatch() = default;
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;
    ~QuadBatch();

    void init();
    void release();
    const Shader& get_shader() const { return m_shader; }

    // Every quad in order; a null texture binds none. Leaves no program, vertex array or texture bound.
    void draw(const Texture* texture, const std::vector<QuadInstance>& quads);

private:
    Shader m_shader;
    InstanceStream m_stream;
};
