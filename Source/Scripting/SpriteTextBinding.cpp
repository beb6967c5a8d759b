// The Lua usertype "SpriteText": text, colour and font name; a new font name is loaded by the next draw.
#include "Graphics/SpriteText.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&SpriteText::register_types);
}

void SpriteText::register_types(glue::State& lua) {
    lua.new_usertype<SpriteText>("SpriteText")
        .base<Component>()
        .func("setText", &SpriteText::set_text)
        .func("getText", &SpriteText::get_text)
        .func("getColor", &SpriteText::get_color)
        .func("setColor", &SpriteText::set_color)
        .func("getFontName", &SpriteText::get_font_name)
        .func("setFontName", &SpriteText::set_font_name)
        .func("new", [](Component* component) { return dynamic_cast<SpriteText*>(component); });
}
