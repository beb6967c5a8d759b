// Sprites with textures and repeat meshes: what the texture manager hands out, and which mesh a sprite owns.
#include "GLTestContext.h"

#include "Core/Log.h"
#include "Graphics/Sprite.h"
#include "Graphics/TextureMgr.h"

#include <rapidjson/document.h>

namespace {

const char* const QUADRANTS = "tests/Graphics/fixtures/quadrants.png";

glm::vec2 last_tex_coord(const Mesh& mesh) {
    glm::vec2 coords[4];
    glGetNamedBufferSubData(mesh.get_buffer(0), 4 * sizeof(glm::vec2), sizeof coords, coords);
    return coords[3];
}

class SpriteGLTest : public gl_test::GLTest {};

TEST_F(SpriteGLTest, NewSpriteDrawsTheDefaultTexture) {
    Sprite sprite;
    sprite.init();
    EXPECT_EQ(sprite.get_texture(), TextureMgr::get_instance().get_default_texture());
    ASSERT_NE(sprite.get_texture(), nullptr);
}

TEST_F(SpriteGLTest, RepeatBuildsAStripOnlyWhenNotOneByOne) {
    Sprite sprite;
    sprite.set_texture_repeat({1, 1});
    EXPECT_EQ(sprite.get_repeat_mesh(), nullptr);
    sprite.set_texture_repeat({3, 2});
    const Mesh* mesh = sprite.get_repeat_mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->get_mode(), static_cast<GLenum>(GL_TRIANGLE_STRIP));
    EXPECT_EQ(mesh->get_count(), 4);
    EXPECT_EQ(last_tex_coord(*mesh), glm::vec2(3.0f, 2.0f));
    sprite.set_texture_repeat({3, 2});
    EXPECT_EQ(sprite.get_repeat_mesh(), mesh);   // nothing rebuilt
    const GLuint vertexArray = mesh->get_vertex_array();
    sprite.set_texture_repeat({1, 1});
    EXPECT_EQ(sprite.get_repeat_mesh(), nullptr);
    EXPECT_FALSE(glIsVertexArray(vertexArray));
}

TEST_F(SpriteGLTest, CloneOwnsItsRepeatMesh) {
    Sprite original;
    original.set_texture_repeat({2, 2});
    const std::unique_ptr<Component> copy(original.clone());
    auto& clone = static_cast<Sprite&>(*copy);
    ASSERT_NE(clone.get_repeat_mesh(), nullptr);
    EXPECT_NE(clone.get_repeat_mesh(), original.get_repeat_mesh());
    clone.set_texture_repeat({5, 1});
    EXPECT_EQ(last_tex_coord(*original.get_repeat_mesh()), glm::vec2(2.0f, 2.0f));
}

TEST_F(SpriteGLTest, TexturesAreCachedByStemWhateverTheParameters) {
    TextureMgr& textures = TextureMgr::get_instance();
    Texture* byPath = textures.get_texture(QUADRANTS, TextureMgr::standard_params());
    ASSERT_NE(byPath, nullptr);
    EXPECT_NE(byPath, textures.get_default_texture());
    TextureParams other;
    other.m_magFilter = GL_NEAREST;
    EXPECT_EQ(textures.get_texture("Somewhere/else/quadrants.png", other), byPath);
    EXPECT_EQ(textures.get_texture("", other), textures.get_default_texture());
}

TEST_F(SpriteGLTest, MissingTextureFallsBackEveryTimeAndIsNotCached) {
    TextureMgr& textures = TextureMgr::get_instance();
    const size_t cached = textures.get_cached_count();
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(textures.get_texture("NoSuchTexture", TextureMgr::standard_params()),
                  textures.get_default_texture());
    }
    EXPECT_EQ(textures.get_cached_count(), cached);
    EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(log().console()->get_messages().back().m_repeatCount, 1);   // logged on both calls
    EXPECT_TRUE(log().contains("Failed to load texture \"Assets/Textures/Looping/NoSuchTexture.png\""));

    Sprite sprite;
    rapidjson::Document document;
    document.Parse(R"({"Texture": "NoSuchTexture"})");
    sprite.load(document);
    EXPECT_EQ(sprite.get_texture(), textures.get_default_texture());
    EXPECT_EQ(sprite.get_texture_name(), "NoSuchTexture");   // saved back as asked for
}

TEST_F(SpriteGLTest, LoopingTexturesRepeatEvenWhenClampingWasAsked) {
    TempFolder folder;   // stands for Assets/Textures/Looping: a path with "Looping" in it
    const std::filesystem::path looping = folder.path() / "Looping";
    std::filesystem::create_directories(looping);
    std::filesystem::copy_file(QUADRANTS, looping / "tiles.png");
    Texture* texture =
        TextureMgr::get_instance().get_texture((looping / "tiles.png").string(), TextureMgr::standard_params());
    ASSERT_NE(texture, nullptr);
    GLint wrap = 0;
    glGetTextureParameteriv(texture->get_id(), GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    Texture* plain = TextureMgr::get_instance().get_texture(QUADRANTS, TextureMgr::standard_params());
    glGetTextureParameteriv(plain->get_id(), GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
}

} // namespace
