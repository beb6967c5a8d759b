// A frame of 100 fixture skeletons ("Sprout", looping "idle"), freshly posed: drawn through the engine (their
// vertices rebuilt, batched as a frame draws them) beside what a graphics
// programmer writes for the same picture, every triangle of every skeleton written straight from the pose into
// one buffer and drawn with one call, both checked to draw the same pixels first, in the same run. The
// animation's own update runs outside the timing on both sides. Needs a display: run it with scripts/xvfb.sh
// build/bench_SkeletonBench from the repository folder.
#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/Graphics.h"
#include "Graphics/Skeleton.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"
#include "InstancedQuads.h"
#include "RatioReporter.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int SKELETONS = 100;
constexpr float FRAME = 1.0f / 60.0f;

struct Scene {
    std::vector<std::shared_ptr<Skeleton>> skeletons;
    std::vector<const Transform*> transforms;
};

// As Engine::draw draws them: batched.
void draw_skeletons(const Scene& s) {
    Graphics& graphics = Graphics::get_instance();
    graphics.begin_batching();
    for (const std::shared_ptr<Skeleton>& skeleton : s.skeletons) {
        skeleton->draw();
    }
    graphics.end_batching();
}

// The engine, and 100 sprouts over the game camera's view, each a little ahead in its "idle".
Scene& scene() {
    static Scene instance = [] {
        Scene built;
        Engine& engine = Engine::get_instance();
        if (!engine.init()) {
            return built;
        }
        engine.m_dt = FRAME;
        while (TextureMgr::get_instance().is_preloading()) {
            engine.update();
        }
        Space& space = engine.m_gameSpace;
        space.get_object_mgr()->clear();
        for (int i = 0; i < SKELETONS; ++i) {
            auto object = std::make_shared<Object>("Sprout");
            object->add_component<Transform>(glm::vec3(-70.0f + 14.0f * (i % 11), -35.0f + 8.0f * (i / 11), 0.0f),
                                             glm::vec2(20.0f), 0.0f);
            const std::shared_ptr<Skeleton> skeleton = object->add_component<Skeleton>();
            skeleton->set_skeleton_data_name("Sprout");
            skeleton->set_start_animation("idle");
            space.get_object_mgr()->add_object(true, object);
            Rig::spAnimationState_update(skeleton->get_state(), 0.01f * i);
            built.skeletons.push_back(skeleton);
            built.transforms.push_back(object->get_component<Transform>());
        }
        Camera::set_current(0);
        // The driver builds its shader variants and grows its buffers on first use: not part of any measured
        // frame.
        Graphics::get_instance().get_main_framebuffer().bind();
        for (int frame = 0; frame < 10; ++frame) {
            space.update(FRAME);
            draw_skeletons(built);
        }
        glFinish();
        return built;
    }();
    return instance;
}

// The next pose of every skeleton, outside the timing: the animation is the same work on both sides.
void pose_next_frame(benchmark::State& state) {
    state.PauseTiming();
    Engine::get_instance().m_gameSpace.update(FRAME);
    state.ResumeTiming();
}

void BM_SkeletonsDrawn(benchmark::State& state) {
    Scene& s = scene();
    if (s.skeletons.empty()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    for (auto _ : state) {
        pose_next_frame(state);
        clear_main_target();
        draw_skeletons(s);
        glFinish();
    }
    state.counters["skeletons"] = SKELETONS;
}

// One vertex of the baseline: the skeleton's index picks its matrix.
struct StreamedVertex {
    glm::vec2 position;
    glm::vec2 texCoord;
    glm::vec4 color;
    GLint skeleton;
};

// Every skeleton's triangles in one streamed buffer, their matrices in a storage buffer, one draw; the
// arithmetic of the engine's object program for blend row 3 (texture x colour).
class StreamedTriangles {
public:
    StreamedTriangles() {
        const char* vertex = R"(#version 450 core
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;
layout(location = 3) in int inSkeleton;
layout(std430, binding = 0) readonly buffer Models { mat4 models[]; };
uniform mat4 view;
uniform mat4 projection;
out vec2 texCoord;
out vec4 color;
void main() {
    texCoord = inTexCoord;
    color = inColor;
    gl_Position = projection * view * models[inSkeleton] * vec4(inPosition, 0.0, 1.0);
})";
        const char* fragment = R"(#version 450 core
in vec2 texCoord;
in vec4 color;
layout(binding = 0) uniform sampler2D image;
out vec4 fragColor;
void main() {
    fragColor = color * texture(image, texCoord);
})";
        m_program = link_baseline_program(vertex, fragment);
        glCreateBuffers(1, &m_buffer);
        glCreateBuffers(1, &m_models);
        glCreateVertexArrays(1, &m_vertexArray);
        glVertexArrayVertexBuffer(m_vertexArray, 0, m_buffer, 0, sizeof(StreamedVertex));
        const GLuint offsets[] = {offsetof(StreamedVertex, position), offsetof(StreamedVertex, texCoord),
                                  offsetof(StreamedVertex, color)};
        const GLint sizes[] = {2, 2, 4};
        for (GLuint a = 0; a < 3; ++a) {
            glEnableVertexArrayAttrib(m_vertexArray, a);
            glVertexArrayAttribFormat(m_vertexArray, a, sizes[a], GL_FLOAT, GL_FALSE, offsets[a]);
            glVertexArrayAttribBinding(m_vertexArray, a, 0);
        }
        glEnableVertexArrayAttrib(m_vertexArray, 3);
        glVertexArrayAttribIFormat(m_vertexArray, 3, 1, GL_INT, offsetof(StreamedVertex, skeleton));
        glVertexArrayAttribBinding(m_vertexArray, 3, 0);
    }
    StreamedTriangles(const StreamedTriangles&) = delete;
    StreamedTriangles& operator=(const StreamedTriangles&) = delete;
    ~StreamedTriangles() { glDeleteBuffers(1, &m_models); }

    // Writes every drawn attachment of every skeleton from its pose, then draws them; false when the
    // skeletons use more than one page (the baseline draws from one).
    bool draw(const Scene& s, Camera& camera) {
        m_vertices.clear();
        m_matrices.clear();
        const Texture* page = nullptr;
        for (size_t i = 0; i < s.skeletons.size(); ++i) {
            m_matrices.push_back(s.transforms[i]->get_matrix());
            const Rig::spSkeleton& rig = *s.skeletons[i]->get_rig();
            for (const Rig::spSlot* slot : rig.drawOrder) {
                const Texture* used = append(rig, *slot, static_cast<GLint>(i));
                if (used && page && used != page) {
                    return false;
                }
                page = used ? used : page;
            }
        }
        glNamedBufferData(m_buffer, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(StreamedVertex)),
                          m_vertices.data(), GL_STREAM_DRAW);
        glNamedBufferData(m_models, static_cast<GLsizeiptr>(m_matrices.size() * sizeof(glm::mat4)), m_matrices.data(),
                          GL_STREAM_DRAW);
        glUseProgram(m_program);
        glUniformMatrix4fv(glGetUniformLocation(m_program, "view"), 1, GL_FALSE,
                           glm::value_ptr(camera.get_view_matrix()));
        glUniformMatrix4fv(glGetUniformLocation(m_program, "projection"), 1, GL_FALSE,
                           glm::value_ptr(camera.get_projection_matrix()));
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, m_models);
        glBindTextureUnit(0, page ? page->get_id() : 0);
        glBindVertexArray(m_vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
        glBindVertexArray(0);
        glBindTextureUnit(0, 0);
        glUseProgram(0);
        return true;
    }

private:
    // The slot's attachment's triangles at a tenth of the pose (the engine's object units); its page, or null.
    const Texture* append(const Rig::spSkeleton& rig, const Rig::spSlot& slot, GLint skeleton) {
        const Rig::spAttachment* attachment = slot.attachment;
        if (!attachment) {
            return nullptr;
        }
        const glm::vec4 color(rig.color.r * slot.color.r, rig.color.g * slot.color.g, rig.color.b * slot.color.b,
                              rig.color.a * slot.color.a);
        const auto emit = [&](const float* world, const float* uvs, auto&& indices) {
            for (const int index : indices) {
                m_vertices.push_back({{world[2 * index] * 0.1f, world[2 * index + 1] * 0.1f},
                                      {uvs[2 * index], uvs[2 * index + 1]},
                                      color,
                                      skeleton});
            }
        };
        const Rig::spAtlasRegion* region = nullptr;
        if (attachment->type == Rig::SP_ATTACHMENT_REGION) {
            const auto& quad = static_cast<const Rig::spRegionAttachment&>(*attachment);
            region = quad.rendererObject;
            Rig::spRegionAttachment_computeWorldVertices(&quad, slot.bone, m_world, 0, 2);
            emit(m_world, quad.uvs, std::initializer_list<int>{0, 1, 2, 2, 3, 0});
        } else if (attachment->type == Rig::SP_ATTACHMENT_MESH) {
            const auto& mesh = static_cast<const Rig::spMeshAttachment&>(*attachment);
            region = mesh.rendererObject;
            Rig::spVertexAttachment_computeWorldVertices(&mesh, &slot, 0, mesh.worldVerticesLength, m_world, 0, 2);
            emit(m_world, mesh.uvs.data(), mesh.triangles);
        }
        return region && region->page ? static_cast<const Texture*>(region->page->rendererObject) : nullptr;
    }

    BaselineObjects m_objects;
    GLuint& m_program = m_objects.m_program;
    GLuint& m_buffer = m_objects.m_buffer;
    GLuint& m_vertexArray = m_objects.m_vertexArray;
    GLuint m_models = 0;
    std::vector<StreamedVertex> m_vertices;
    std::vector<glm::mat4> m_matrices;
    float m_world[Skeleton::MAX_MESH_FLOATS] = {};
};

bool g_samePixels = false;

void BM_StreamedTriangles(benchmark::State& state) {
    Scene& s = scene();
    if (s.skeletons.empty()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    StreamedTriangles baseline;
    Camera& camera = *Camera::get_current();
    bool onePage = false;
    g_samePixels = draw_same_pixels("100 skeletons", [&] { draw_skeletons(s); },
                                    [&] { onePage = baseline.draw(s, camera); }) &&
                   onePage;
    for (auto _ : state) {
        pose_next_frame(state);
        clear_main_target();
        baseline.draw(s, camera);
        glFinish();
    }
    state.counters["skeletons"] = SKELETONS;
}

} // namespace

// Side by side, medians of five runs: a software driver's timing drifts with what ran before.
BENCHMARK(BM_SkeletonsDrawn)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_StreamedTriangles)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = run_with_ratios(argc, argv, [](const RatioReporter& r) {
        print_goal("100 freshly posed skeletons against their triangles in one streamed draw",
                   g_samePixels ? r.ratio("BM_SkeletonsDrawn/repeats:5", "BM_StreamedTriangles/repeats:5") : 0.0,
                   1.3);
    }, true);
    scene().skeletons.clear();
    Engine::get_instance().shutdown();
    return result;
}
