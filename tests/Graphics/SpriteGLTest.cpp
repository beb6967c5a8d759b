// Sprites with textures and repeat meshes: what the texture manager hands out, and which mesh a sprite owns.
#include "GLTestContext.h"

#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/Sprite.h"
#include "Graphics/TextureMgr.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <memory>

namespace {

// Relative to the repository's root, so the tests must run with that as their working directory.
const char* const QUADRANTS = "tests/Graphics/fixtures/quadrants.png";

// Skips four vec2 at the start of buffer 0 (4 * 8 = 32 bytes) and reads the next four as texture
// coordinates. The last one holds the repeat counts, (3, 2) for a repeat of 3 by 2. It fits only a
// mesh of four vertices laid out in this way.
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
    // The comparison above would also hold for two nulls; this makes sure that there is a default
    // texture.
    ASSERT_NE(sprite.get_texture(), nullptr);
}

TEST_F(SpriteGLTest, RepeatBuildsAStripOnlyWhenNotOneByOne) {
    Sprite sprite;
    sprite.set_texture_repeat({1, 1});
    // A repeat of 1 by 1 needs no mesh of the sprite's own, and null says so.
    EXPECT_EQ(sprite.get_repeat_mesh(), nullptr);
    sprite.set_texture_repeat({3, 2});
    const Mesh* mesh = sprite.get_repeat_mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->get_mode(), static_cast<GLenum>(GL_TRIANGLE_STRIP));
    EXPECT_EQ(mesh->get_count(), 4);
    EXPECT_EQ(last_tex_coord(*mesh), glm::vec2(3.0f, 2.0f));
    sprite.set_texture_repeat({3, 2});
    EXPECT_EQ(sprite.get_repeat_mesh(), mesh);   // nothing rebuilt
    // Noted while the mesh lives: the pointer must not be used once the repeat is back at 1 by 1.
    const GLuint vertexArray = mesh->get_vertex_array();
    sprite.set_texture_repeat({1, 1});
    EXPECT_EQ(sprite.get_repeat_mesh(), nullptr);
    // OpenGL no longer knows the id, so dropping the mesh has also freed its vertex array.
    EXPECT_FALSE(glIsVertexArray(vertexArray));
}

TEST_F(SpriteGLTest, CloneOwnsItsRepeatMesh) {
    Sprite original;
    original.set_texture_repeat({2, 2});
    const std::unique_ptr<Component> copy(original.clone());
    auto& clone = static_cast<Sprite&>(*copy);
    ASSERT_NE(clone.get_repeat_mesh(), nullptr);
    EXPECT_NE(clone.get_repeat_mesh(), original.get_repeat_mesh());
    // Gives the clone a different mesh. The original's coordinates are then read back from its
    // buffer, which would show (5, 1) if the two shared one.
    clone.set_texture_repeat({5, 1});
    EXPECT_EQ(last_tex_coord(*original.get_repeat_mesh()), glm::vec2(2.0f, 2.0f));
}

TEST_F(SpriteGLTest, TexturesAreCachedByFileWhateverTheParameters) {
    TextureMgr& textures = TextureMgr::get_instance();
    Texture* byPath = textures.get_texture(QUADRANTS, TextureMgr::standard_params());
    ASSERT_NE(byPath, nullptr);
    EXPECT_NE(byPath, textures.get_default_texture());
    // Differs from the first request in its filter, and the path below is spelt with "./", yet the
    // same texture must come back. So the first request settles the parameters for everyone who
    // asks for that file.
    TextureParams other;
    other.m_magFilter = GL_NEAREST;
    EXPECT_EQ(textures.get_texture(std::string("./") + QUADRANTS, other), byPath);
    EXPECT_EQ(textures.get_texture("", other), textures.get_default_texture());
}

// Two pictures of one stem in different folders below the texture folder stay two textures, whichever the
// preload takes first and however a name reaches them.
TEST_F(SpriteGLTest, PicturesOfOneStemInTwoFoldersStayApart) {
    namespace fs = std::filesystem;
    TempFolder game;
    const fs::path textures = game.path() / "Assets/Textures";
    fs::create_directories(textures / "A");
    fs::create_directories(textures / "B");
    // Both pictures are copied before the working directory changes, since their source paths are
    // relative to the repository.
    fs::copy_file("Assets/Textures/Crate.png", textures / "A/Knob.png");
    fs::copy_file(QUADRANTS, textures / "B/Knob.png");   // 8 x 8 beside the crate's 64 x 64
    const fs::path repository = fs::current_path();
    // Texture names lead below the relative Assets/Textures, so moving the working directory puts
    // the temporary folder in the game's place.
    fs::current_path(game.path());
    TextureMgr& manager = TextureMgr::get_instance();
    // B goes in first: a cache that went by the stem "Knob" alone would then answer "A/Knob" with
    // B's picture.
    manager._preload_file("Assets/Textures/B/Knob.png");
    const struct {
        const char* name;
        const char* path;   // of the texture handed out; empty: the default one
    } cases[] = {
        {"A/Knob", "Assets/Textures/A/Knob.png"},
        {"B/Knob", "Assets/Textures/B/Knob.png"},
        {"Assets/Textures/A/Knob.png", "Assets/Textures/A/Knob.png"},
        {"Assets/Textures\\A\\Knob.png", "Assets/Textures/A/Knob.png"},
        {"Knob", ""},   // a stem alone names a picture directly in the folder or in "Looping" only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Texture* texture = manager.get_texture(c.name, TextureMgr::standard_params());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->get_path(), *c.path ? c.path : manager.get_default_texture()->get_path());
    }
    // Widths of 64 and 8 show that the pixels differ too, not only the recorded paths.
    EXPECT_NE(manager.get_texture("A/Knob", {})->get_width(), manager.get_texture("B/Knob", {})->get_width());
    // The other tests find their pictures relative to the repository.
    fs::current_path(repository);
}

TEST_F(SpriteGLTest, MissingTextureFallsBackEveryTimeAndIsReportedOnce) {
    TextureMgr& textures = TextureMgr::get_instance();
    // A name that fails must not take up a place in the cache, so the count has to be the same
    // afterwards.
    const size_t cached = textures.get_cached_count();
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(textures.get_texture("NoSuchTexture", TextureMgr::standard_params()),
                  textures.get_default_texture());
    }
    EXPECT_EQ(textures.get_cached_count(), cached);
    EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 1u);
    // One error line is not proof enough, since a repeated message is counted on the line it
    // repeats.
    EXPECT_EQ(log().console()->get_messages().back().m_repeatCount, 0);   // not again on the second call
    // The bare name is reported as a full path, with the folder and the extension filled in.
    EXPECT_TRUE(log().contains("Failed to load texture \"Assets/Textures/Looping/NoSuchTexture.png\": No such file"));

    Sprite sprite;
    rapidjson::Document document;
    document.Parse(R"({"Texture": "NoSuchTexture"})");
    sprite.load(document);
    EXPECT_EQ(sprite.get_texture(), textures.get_default_texture());
    EXPECT_EQ(sprite.get_texture_name(), "NoSuchTexture");   // saved back as asked for
}

TEST_F(SpriteGLTest, FailedTextureSaysWhyOnce) {
    TempFolder folder;
    write_file(folder.path() / "not-an-image.png", "plain text");
    // A folder with a picture's name: it exists, so a check for existence alone would not catch
    // it.
    std::filesystem::create_directories(folder.path() / "folder.png");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"not-an-image.png", "the file is no image that can be read"},
        {"folder.png", "it is a folder"},
    };
    TextureMgr& textures = TextureMgr::get_instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture caseLog;
        const std::string path = folder.str() + c.name;
        // Asks three times, as a sprite drawn in three frames would. Each call must give the
        // default texture, but only one may write to the log.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(textures.get_texture(path, TextureMgr::standard_params()), textures.get_default_texture());
        }
        // An ASSERT, because the first error line is read right after it.
        ASSERT_EQ(caseLog.count(LOG_LEVEL_ERROR), 1u);
        EXPECT_NE(caseLog.lines(LOG_LEVEL_ERROR)[0].find(c.reason), std::string::npos)
            << caseLog.lines(LOG_LEVEL_ERROR)[0];
    }
}

TEST_F(SpriteGLTest, TextureNamesOutsideTheTextureFolderAreRefused) {
    TempFolder outside;   // a real image planted where no texture name may reach
    std::filesystem::copy_file(QUADRANTS, outside.path() / "x.png");
    const std::filesystem::path textures = std::filesystem::absolute("Assets/Textures");
    // Leads from the texture folder to the planted picture, without ".png". The file really
    // exists, so a refusal here cannot be mistaken for a missing file.
    const std::string climbing = std::filesystem::relative(outside.path() / "x", textures).string();
    // Covers a short climb, a climb to a real file, absolute paths, and drive letters with and
    // without a slash. The drive forms are refused on systems that have no drives, too.
    const std::string names[] = {"../x", climbing, (outside.path() / "x").string(), "/etc/x", "C:x", "c:/x"};
    auto object = std::make_shared<Object>("Target");
    object->add_component<Transform>();
    Sprite& sprite = *object->add_component<Sprite>();
    sprite.set_texture(std::string(QUADRANTS));
    Texture* const kept = sprite.get_texture();
    // The sprite must start with a texture other than the default, or keeping it could not be told
    // from falling back to the default.
    ASSERT_NE(kept, TextureMgr::get_instance().get_default_texture());
    const size_t cached = TextureMgr::get_instance().get_cached_count();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        LogCapture caseLog;
        sprite.set_texture(name);
        ASSERT_EQ(caseLog.count(LOG_LEVEL_ERROR), 1u);
        EXPECT_TRUE(caseLog.contains("Texture '" + name + "' refused on object 'Target'"));
        // A refusal differs from a missing file: the sprite keeps both its texture and its name,
        // where a missing one gives the default texture and stores the new name.
        EXPECT_EQ(sprite.get_texture(), kept);
        EXPECT_EQ(sprite.get_texture_name(), QUADRANTS);
        EXPECT_EQ(TextureMgr::get_instance().get_cached_count(), cached);
    }
    // Particle textures and tile sheets follow the same rule.
    auto emitterObject = std::make_shared<Object>("Sparks");
    emitterObject->add_component<Transform>();
    ParticleEmitter& emitter = *emitterObject->add_component<ParticleEmitter>();
    LogCapture emitterLog;
    emitter.set_texture(climbing);
    EXPECT_TRUE(emitterLog.contains("Texture '" + climbing + "' refused on object 'Sparks'"));
    // The emitter had no name before, and the refused one is not stored.
    EXPECT_EQ(emitter.get_texture_name(), "");
    EXPECT_EQ(TextureMgr::get_instance().get_cached_count(), cached);
}

TEST_F(SpriteGLTest, LoopingTexturesRepeatEvenWhenClampingWasAsked) {
    TempFolder folder;   // stands for Assets/Textures/Looping: a path with "Looping" in it
    const std::filesystem::path looping = folder.path() / "Looping";
    std::filesystem::create_directories(looping);
    std::filesystem::copy_file(QUADRANTS, looping / "tiles.png");
    // The standard parameters ask for clamping, as the plain texture below shows; the folder name
    // in the path overrides them.
    Texture* texture =
        TextureMgr::get_instance().get_texture((looping / "tiles.png").string(), TextureMgr::standard_params());
    ASSERT_NE(texture, nullptr);
    GLint wrap = 0;
    glGetTextureParameteriv(texture->get_id(), GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    // The same picture with the same parameters but no "Looping" in its path, so the folder alone
    // accounts for the difference.
    Texture* plain = TextureMgr::get_instance().get_texture(QUADRANTS, TextureMgr::standard_params());
    glGetTextureParameteriv(plain->get_id(), GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
}

} // namespace
