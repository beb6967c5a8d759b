// Render targets: rebuilding, labels, the binding stack, and creation in the middle of drawing.
#include "GLTestContext.h"

#include "Core/Log.h"
#include "Graphics/Framebuffer.h"

namespace {

// Asks OpenGL itself instead of the Framebuffer class, so the tests compare the class's view with
// the driver's. Binding to GL_FRAMEBUFFER sets the draw and the read binding; this reads the draw
// one.
GLuint bound() {
    GLint name = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &name);
    return static_cast<GLuint>(name);
}

class FramebufferGLTest : public gl_test::GLTest {
protected:
    TextureParams m_params;
};

TEST_F(FramebufferGLTest, RebuildingReplacesObjectAndTexture) {
    Framebuffer target(64, 32, m_params);
    const GLuint firstObject = target.get_id();
    const GLuint firstTexture = target.get_texture()->get_id();
    target.create(GL_COLOR_ATTACHMENT0, 16, 16, m_params);
    target.create(GL_COLOR_ATTACHMENT0, 8, 8, m_params);
    // OpenGL answers true only for a name that has been bound at least once, so a merely generated
    // name wouldn't pass.
    EXPECT_TRUE(glIsFramebuffer(target.get_id()));
    EXPECT_TRUE(glIsTexture(target.get_texture()->get_id()));
    EXPECT_EQ(target.get_texture()->get_width(), 8);
    // A driver may hand out a freed name again. Then the old number denotes the new object and is
    // rightly alive, so the old one is checked only when the numbers differ.
    if (firstObject != target.get_id()) {
        EXPECT_FALSE(glIsFramebuffer(firstObject));
    }
    if (firstTexture != target.get_texture()->get_id()) {
        EXPECT_FALSE(glIsTexture(firstTexture));
    }
    EXPECT_FALSE(log().contains("Framebuffer not complete!"));
}

TEST_F(FramebufferGLTest, CreatingKeepsWhateverWasBound) {
    Framebuffer drawing(16, 16, m_params);
    drawing.bind();
    EXPECT_EQ(drawing.get_bound_target(), GL_FRAMEBUFFER);
    // Construction has to restore the earlier binding, or drawing begun on the first target would
    // go on in the new one.
    Framebuffer other(16, 16, m_params);
    EXPECT_EQ(bound(), drawing.get_id());
    // Rebuilding the bound target itself leaves its replacement bound.
    drawing.create(GL_COLOR_ATTACHMENT0, 32, 32, m_params);
    // The id is read afresh because the rebuild may have changed it.
    EXPECT_EQ(bound(), drawing.get_id());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A push saves what is bound now and a pop binds it again. Here the stack holds "before", then
// "before" and a; the pops bring back a, then "before", and leave depth 0. The third pop finds
// nothing and must leave the binding alone.
TEST_F(FramebufferGLTest, BindingStackNestsAndIgnoresAnEmptyPop) {
    Framebuffer a(8, 8, m_params);
    Framebuffer b(8, 8, m_params);
    Framebuffer before(8, 8, m_params);
    before.bind();
    Framebuffer::push_binding();
    a.bind();
    Framebuffer::push_binding();
    b.bind();
    Framebuffer::pop_binding();
    EXPECT_EQ(bound(), a.get_id());
    Framebuffer::pop_binding();
    EXPECT_EQ(bound(), before.get_id());
    EXPECT_EQ(Framebuffer::get_binding_depth(), 0u);
    Framebuffer::pop_binding();
    EXPECT_EQ(bound(), before.get_id());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(FramebufferGLTest, LabelsNeedAnObjectAndEmptySizesWarnOncePerCreation) {
    // No OpenGL object exists yet, so the call must do nothing; an OpenGL error from it would fail
    // the test in the fixture's TearDown.
    Framebuffer().set_label("nothing");
    // An empty target is incomplete and warns, yet it still owns a texture that can carry a label.
    Framebuffer target(0, 0, m_params);
    target.set_label("Main Framebuffer");
    GLchar label[64] = {};
    glGetObjectLabel(GL_TEXTURE, target.get_texture()->get_id(), sizeof label, nullptr, label);
    EXPECT_STREQ(label, "Main Framebuffer (Texture)");
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 1u);
    target.create(GL_COLOR_ATTACHMENT0, 0, 0, m_params);
    // The same line again: the console counts it instead of storing it twice.
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 1u);
    // Counts the repeats after the first message, so two identical warnings give 1.
    EXPECT_EQ(log().console()->get_messages().back().m_repeatCount, 1);
    EXPECT_NE(log().lines(LOG_LEVEL_WARNING).back().find(
                  "WARNING: Framebuffer not complete! (caused by: "
                  "glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) - Framebuffer.cpp"),
              std::string::npos);
}

} // namespace
