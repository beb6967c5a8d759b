// Shader programs: the shipped sources build with every uniform the code sets, failures are reported and
// leave nothing behind, arrays are reachable element by element.
#include "GLTestContext.h"

#include "Core/Log.h"
#include "Graphics/Shader.h"

namespace {

// All three elements are summed, so the linker has to keep each of them active; an unused element
// could be dropped and would have no location to find.
const char* const VERTEX = R"(#version 450 core
layout(location = 0) in vec2 inPosition;
uniform vec4 a[3];
out vec4 colour;
void main() { colour = a[0] + a[1] + a[2]; gl_Position = vec4(inPosition, 0.0, 1.0); })";
// Passes the colour on, since an output that no later stage reads could let the array be optimised
// away.
const char* const FRAGMENT = R"(#version 450 core
in vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; })";

class ShaderGLTest : public gl_test::GLTest {};

TEST_F(ShaderGLTest, ShippedProgramsBuildWithEveryUniformTheRendererSets) {
    struct Case {
        std::vector<Shader::Stage> stages;
        std::vector<std::string> uniforms;
        std::vector<std::string> attributes;
    };
    // An empty list still checks that the pair of files compiles, links and validates; only the
    // name checks are skipped.
    const Case cases[] = {
        {{{GL_VERTEX_SHADER, "Shaders/object.vert"}, {GL_FRAGMENT_SHADER, "Shaders/object.frag"}},
         {"model", "view", "projection", "flip", "colorOneFactor", "textureOneFactor", "blendMode"},
         {"inColor"}},
        {{{GL_VERTEX_SHADER, "Shaders/Text.vert"}, {GL_FRAGMENT_SHADER, "Shaders/Text.frag"}},
         {"view", "projection"},
         {"inModel", "inQuad", "inTexCoords", "inColor"}},
        {{{GL_VERTEX_SHADER, "Shaders/post-process.vert"}, {GL_FRAGMENT_SHADER, "Shaders/blur.frag"}},
         {"image", "horizontal"},
         {}},
        {{{GL_VERTEX_SHADER, "Shaders/final.vert"}, {GL_FRAGMENT_SHADER, "Shaders/final.frag"}}, {}, {}},
    };
    for (const Case& c : cases) {
        // The second stage is the fragment file, which differs in every case and so names the
        // failing one.
        SCOPED_TRACE(c.stages[1].second);
        const Shader shader(c.stages);
        EXPECT_TRUE(shader.is_valid());
        for (const std::string& name : c.uniforms) {
            // GL lists only active uniforms. A name that is declared but no longer used in the
            // shader therefore fails here, as does a misspelt one.
            EXPECT_EQ(shader.get_uniforms().count(name), 1u) << name;
        }
        for (const std::string& name : c.attributes) {
            EXPECT_EQ(shader.get_attributes().count(name), 1u) << name;
        }
    }
    // The colour attribute sits where no mesh supplies data (meshes use 0 and 1, tile maps 2 and 3).
    const Shader object({{GL_VERTEX_SHADER, "Shaders/object.vert"}, {GL_FRAGMENT_SHADER, "Shaders/object.frag"}});
    EXPECT_GT(object.get_attributes().at("inColor"), 3);
    EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 0u);
}

TEST_F(ShaderGLTest, MissingSecondFileCompilesTheFirstAndLinksNothing) {
    const Shader shader({{GL_VERTEX_SHADER, "Shaders/object.vert"}, {GL_FRAGMENT_SHADER, "Shaders/missing.frag"}});
    EXPECT_FALSE(shader.is_valid());
    EXPECT_FALSE(shader.is_linked());
    EXPECT_TRUE(log().contains("Compiling shader with files: \"Shaders/object.vert\", \"Shaders/missing.frag\""));
    EXPECT_TRUE(log().contains("Shader file \"Shaders/missing.frag\" could not be read"));
    // An unreadable file must be reported as such, not passed on as empty source for the compiler
    // to complain about.
    EXPECT_FALSE(log().contains("Shader compilation failed"));
    GLint attached = 0;
    glGetProgramiv(shader.get_program(), GL_ATTACHED_SHADERS, &attached);
    // The program object exists and holds the vertex stage alone, which shows that the first file
    // was compiled and attached before the second failed.
    EXPECT_EQ(attached, 1);
}

TEST_F(ShaderGLTest, CompileErrorIsLoggedWithTheDriversText) {
    Shader shader;
    EXPECT_FALSE(shader.compile_shader_from_string(GL_FRAGMENT_SHADER, "#version 450 core\nvoid main() { oops }"));
    // Two entries for one failure: the class's own message and the text of the driver.
    EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 2u);
    EXPECT_TRUE(log().contains("Shader compilation failed"));
}

TEST_F(ShaderGLTest, StagesAreOnlyFlaggedForDeletionOnceAttached) {
    GLuint stages[2] = {};
    GLuint program = 0;
    {
        const Shader shader(
            {{GL_VERTEX_SHADER, "Shaders/final.vert"}, {GL_FRAGMENT_SHADER, "Shaders/final.frag"}});
        program = shader.get_program();
        GLsizei count = 0;
        glGetAttachedShaders(program, 2, &count, stages);
        // The loop below queries both names, so it must not run on entries that were never filled
        // in.
        ASSERT_EQ(count, 2);
        for (const GLuint stage : stages) {
            GLint deleted = GL_FALSE;
            glGetShaderiv(stage, GL_DELETE_STATUS, &deleted);
            // GL keeps a flagged shader alive while it is attached, so the flag can be read here
            // and the stages go when the program does.
            EXPECT_EQ(deleted, GL_TRUE);
        }
    }
    // Gone with their program: a recompile leaks nothing.
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsShader(stages[0]) || glIsShader(stages[1]));
}

TEST_F(ShaderGLTest, ArrayUniformIsStoredElementByElement) {
    Shader shader;
    ASSERT_TRUE(shader.compile_shader_from_string(GL_VERTEX_SHADER, VERTEX));
    ASSERT_TRUE(shader.compile_shader_from_string(GL_FRAGMENT_SHADER, FRAGMENT));
    // The order matters: locations exist only after a successful link, and && stops at the first
    // step that fails.
    ASSERT_TRUE(shader.link() && shader.validate() && shader.find_uniform_locs());
    const auto& uniforms = shader.get_uniforms();
    // GL reports an array as a single entry. The class stores one key per element, and the bare
    // name is not a key.
    EXPECT_EQ(uniforms.count("a"), 0u);
    ASSERT_EQ(uniforms.count("a[0]") + uniforms.count("a[1]") + uniforms.count("a[2]"), 3u);
    // Elements of a uniform array have consecutive locations, so a[2] lies two after a[0].
    EXPECT_EQ(uniforms.at("a[1]"), uniforms.at("a[0]") + 1);
    EXPECT_EQ(uniforms.at("a[2]"), uniforms.at("a[0]") + 2);
    shader.use();
    // Sets the last element, then reads it back from GL itself, so a wrong location cannot go
    // unnoticed.
    shader.set_uniform("a[2]", glm::vec4(0.5f));
    GLfloat value[4] = {};
    glGetUniformfv(shader.get_program(), uniforms.at("a[2]"), value);
    EXPECT_EQ(value[3], 0.5f);
    glUseProgram(0);
}

TEST_F(ShaderGLTest, UnknownNamesAndMissingProgramsAreReported) {
    const Shader shader({{GL_VERTEX_SHADER, "Shaders/final.vert"}, {GL_FRAGMENT_SHADER, "Shaders/final.frag"}});
    shader.use();
    shader.set_uniform("optimisedAway", 1.0f);
    shader.set_attribute("inColor", glm::vec4(1.0f));
    glUseProgram(0);
    EXPECT_TRUE(log().contains("Uniform variable \"optimisedAway\" not found"));
    EXPECT_TRUE(log().contains("Attribute variable \"inColor\" not found"));

    // Read after glUseProgram(0), so the comparison at the end shows that neither refused use()
    // touched the current program.
    GLint before = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &before);
    // A default-constructed shader has no program at all; the one below has a program that was
    // never linked. The two cases are told apart by their messages.
    Shader().use();
    EXPECT_TRUE(log().contains("The shader program was not created correctly"));
    Shader unlinked;
    unlinked.create_program();
    unlinked.use();
    EXPECT_TRUE(log().contains("The shader program was not linked correctly"));
    GLint after = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &after);
    EXPECT_EQ(after, before);
}

TEST_F(ShaderGLTest, DrawErrorsAreLoggedOncePerProgramAndName) {
    const Shader shader({{GL_VERTEX_SHADER, "Shaders/final.vert"}, {GL_FRAGMENT_SHADER, "Shaders/final.frag"}});
    Shader unlinked;
    unlinked.create_program();
    Shader unlinkedToo;
    unlinkedToo.create_program();
    // Begins after the shaders are built, so that only messages from the loop are counted.
    LogCapture frames;
    for (int frame = 0; frame < 100; ++frame) {
        unlinked.use();
        unlinkedToo.use();
        shader.use();
        shader.set_uniform("optimisedAway", 1.0f);
        shader.set_uniform("alsoMissing", 2);
        // The same missing name through another overload: reports go by name, not by type, so this
        // adds nothing.
        shader.set_uniform("optimisedAway", glm::vec2(1.0f));
    }
    glUseProgram(0);
    // Each program once (the second is the console's repeat of the first), each name once.
    ASSERT_EQ(frames.count(LOG_LEVEL_ERROR), 3u);
    // The unlinked programs are used first in the loop, so their shared message is at the front.
    EXPECT_EQ(frames.console()->get_messages().front().m_repeatCount, 1);
    EXPECT_TRUE(frames.contains("Uniform variable \"optimisedAway\" not found"));
    EXPECT_TRUE(frames.contains("Uniform variable \"alsoMissing\" not found"));
    EXPECT_TRUE(frames.contains("The shader program was not linked correctly"));
}

TEST_F(ShaderGLTest, MoveAssignmentReleasesTheOldProgramAndEmptiesTheSource) {
    Shader target({{GL_VERTEX_SHADER, "Shaders/final.vert"}, {GL_FRAGMENT_SHADER, "Shaders/final.frag"}});
    Shader source({{GL_VERTEX_SHADER, "Shaders/object.vert"}, {GL_FRAGMENT_SHADER, "Shaders/object.frag"}});
    // Plain names are kept because after the move neither object can tell which program it held
    // before.
    const GLuint old = target.get_program();
    const GLuint moved = source.get_program();
    target = std::move(source);
    EXPECT_FALSE(glIsProgram(old));
    EXPECT_EQ(target.get_program(), moved);
    EXPECT_TRUE(target.is_valid() && target.get_uniforms().count("model"));
    // The source must give up its name; otherwise its destructor would delete the program that the
    // target now owns.
    EXPECT_EQ(source.get_program(), 0u);
    EXPECT_FALSE(source.is_linked() || source.is_valid());
    EXPECT_TRUE(source.get_uniforms().empty() && source.get_attributes().empty());
}

} // namespace
