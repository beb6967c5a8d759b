// The Lua usertype "Sprite": texture name, colour, alpha and flips (use-texture and repeat stay the editor's).
#include "Graphics/Sprite.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

#include <string>

namespace {
// Adds the sprite binder to the list during static initialization. The type it builds pairs
// getters with setters as plain methods, so scripts call getAlpha and setAlpha instead of
// assigning a field.
const bool s_bound = append_lua_binder(&Sprite::register_types);
}

void Sprite::register_types(glue::State& lua) {
    // setTexture goes through a lambda that fixes its script arguments to one string. "new" yields
    // null for a component that is not a Sprite.
    lua.new_usertype<Sprite>("Sprite")
        .base<Component>()
        .func("getTextureName", &Sprite::get_texture_name)
        .func("setTexture", [](Sprite& sprite, const std::string& name) { sprite.set_texture(name); })
        .func("getColor", &Sprite::get_color)
        .func("setColor", &Sprite::set_color)
        .func("getAlpha", &Sprite::get_alpha)
        .func("setAlpha", &Sprite::set_alpha)
        .func("getUseColor", &Sprite::get_use_color)
        .func("setUseColor", &Sprite::set_use_color)
        .func("getFlipX", &Sprite::get_flip_x)
        .func("getFlipY", &Sprite::get_flip_y)
        .func("setFlipX", &Sprite::set_flip_x)
        .func("setFlipY", &Sprite::set_flip_y)
        .func("new", [](Component* component) { return dynamic_cast<Sprite*>(component); });
}
