// A sprite's texture set from a script: textures come from the texture manager, which needs GL.
#include "../Graphics/GLTestContext.h"

#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Graphics/TextureMgr.h"
#include "Scripting/LuaHandles.h"
#include "ScriptFixture.h"

#include <memory>
#include <string>

namespace {

class GraphicsBindingGLTest : public gl_test::GLTest {};

TEST_F(GraphicsBindingGLTest, SpriteTexturesByName) {
    auto object = std::make_shared<Object>("Painted");
    object->add_component<Transform>();
    object->add_component<Sprite>();
    Sprite& sprite = *object->get_component<Sprite>();
    glue::State lua = make_bound_state();
    lua.set("s", &sprite);
    Texture* const fallback = TextureMgr::get_instance().get_default_texture();

    ASSERT_TRUE(lua.run("s:setTexture('default')").ok());
    EXPECT_EQ(sprite.get_texture(), fallback);
    EXPECT_EQ(lua_eval(lua, "s:getTextureName()"), "default");

    // An empty name clears the texture and keeps the name.
    ASSERT_TRUE(lua.run("s:setTexture('')").ok());
    EXPECT_EQ(sprite.get_texture(), nullptr);
    EXPECT_EQ(lua_eval(lua, "s:getTextureName()"), "default");

    // A name that loads nothing keeps the request and shows the default texture, with the manager's error.
    const size_t errors = log().count(LOG_LEVEL_ERROR);
    ASSERT_TRUE(lua.run("s:setTexture('no_such_texture')").ok());
    EXPECT_EQ(sprite.get_texture(), fallback);
    EXPECT_EQ(lua_eval(lua, "s:getTextureName()"), "no_such_texture");
    EXPECT_GT(log().count(LOG_LEVEL_ERROR), errors);

    // No name at all is the script's error, not a texture request.
    EXPECT_NE(lua_eval(lua, "s:setTexture(nil)").find("string"), std::string::npos);
    EXPECT_EQ(sprite.get_texture_name(), "no_such_texture");
}

}   // namespace
