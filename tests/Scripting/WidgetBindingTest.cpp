// The menu widgets as scripts see them: a slider's value, a rebinding button's wait, and the three widgets
// that have no Lua type of their own.
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Menus/Button.h"
#include "Menus/Checkbox.h"
#include "Menus/KeybindsComp.h"
#include "Menus/Slider.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaHandles.h"
#include "ScriptFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Slider and KeybindsComp have script handles, while Button and Checkbox sit beside them in C++
// without one. The test writes through Lua and reads back through the C++ references, so both
// sides must reach the same component.
TEST(WidgetBindingTest, SliderValueRebindingWaitAndWidgetsWithoutATypeOfTheirOwn) {
    LogCapture log;
    glue::State lua = make_bound_state();
    auto menu = std::make_shared<Object>("Menu");
    menu->add_component<Transform>();
    menu->add_component<Sprite>();
    menu->add_component<Behavior>();
    Slider& slider = *menu->add_component<Slider>();
    menu->add_component<Button>();
    KeybindsComp& rebinder = *menu->add_component<KeybindsComp>();
    lua.set("menu", menu.get());
    // Neither name is declared local, so s and k become Lua globals and stay usable in the
    // separate chunks below.
    ASSERT_TRUE(lua.run("s = menu:getSlider() k = menu:getKeybindsComp()").ok());

    ASSERT_TRUE(lua.run("s:setPos(1.5)").ok());
    EXPECT_EQ(slider.get_pos(), 1.5f);   // not clamped
    ASSERT_TRUE(lua.run("k:changeBinding(true)").ok());
    EXPECT_TRUE(rebinder.is_waiting());
    // A handle passed to new must be of a fitting type: a Transform gives nil, while s gives a
    // handle to the same slider, which still reads the 1.5 set above.
    expect_all(lua, {
        {"s:getPos()", "1.5"},
        {"Slider.new(menu:getTransform())", "nil"},
        {"Slider.new(s):getPos()", "1.5"},
        {"KeybindsComp.new(s)", "nil"},
        {"KeybindsComp.new(k) ~= nil", "true"},
        {"KeybindsComp.new() ~= nil", "true"},   // the default constructor
        {"k:getParent():getName()", "Menu"},
        {"Button", "nil"},
        {"Checkbox", "nil"},
        {"DropDownBox", "nil"},
    });
    // The menu does own a Button, so the error comes from the missing binding and not from a
    // missing component.
    EXPECT_NE(lua_eval(lua, "menu:getButton()").find("error"), std::string::npos);
}

} // namespace
