// Glue: our binding of C++ to Lua 5.3, over the C API. It knows nothing of the engine. Include this header.
//
// A binder writes what a class offers scripts into one state:
//
//   static void register_types(glue::State& lua) {
//       lua.new_usertype<Transform>("Transform")
//           .base<Component>()                                        // Component's members answer too
//           .prop("pos", &Transform::get_world_position, &Transform::set_world_position)
//           .prop("name", &Transform::get_name)                       // read-only
//           .func("move", &Transform::move)                           // member functions, const or not
//           .func("addRot", [](Transform& t, float r) { t.add_rotation(r); })
//           .func("new", [](Component* c) { return dynamic_cast<Transform*>(c); }); // static: no object
//       lua.new_usertype<glm::vec2>("vec2")
//           .ctors<void(), void(float, float), void(const glm::vec3&)>()         // "new", by arity and type
//           .field("x", &glm::vec2::x).field("y", &glm::vec2::y)
//           .meta(glue::Meta::add, [](const glm::vec2& a, const glm::vec2& b) { return a + b; });
//       lua.new_usertype<Object>("Object")
//           .func("getName", &Object::get_name)
//           .fallback(&push_component_member); // (object, "getSprite") -> a function made on demand, or nil
//       lua.new_table("Engine").func("quit", [] { Engine::get_instance()->stop(); });
//       static constexpr glue::Constant kModes[] = {{"FORCE", 0}, {"IMPULSE", 1}};
//       lua.set_constants("ForceMode", kModes);
//   }
//
// Values cross by their C++ types (Stack.h): integers stay integers, usertypes go by value, objects by
// pointer or reference (weakly when Lifetime<T> can tell whether they still exist, and always for a
// shared_ptr), std::vector as a 1-based table, null as nil. Using a handle whose object is gone raises the
// Lua error "object no longer exists". A bound function may throw: the exception's message becomes the Lua
// error. Lua values kept by C++ are Value, Table and Function; calls and runs are protected and return a
// Result. Functions taking lua_State* get the running state; returning glue::Pushed{n} means "I pushed n".
// A usertype's tables are built in a state the first time that state uses the type, so every binder can run
// into every state; callables that compare equal (function and member pointers) are kept once per process.
#pragma once

#include "LuaGlue/Binding.h"
#include "LuaGlue/Error.h"
#include "LuaGlue/Function.h"
#include "LuaGlue/Reference.h"
#include "LuaGlue/Result.h"
#include "LuaGlue/Stack.h"
#include "LuaGlue/State.h"
#include "LuaGlue/Table.h"
#include "LuaGlue/Usertype.h"
#include "LuaGlue/Value.h"
#include "LuaGlue/Watchdog.h"
