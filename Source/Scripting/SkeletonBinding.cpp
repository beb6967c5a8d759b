// The Lua usertype "Skeleton": starts, queues and stops animations, mirrors the skeleton, and lets scripts
// hear animation ends. Track entries reach scripts as opaque "TrackEntry" values; the animation-end list as a
// "Delegate" with "add" (a function, giving its id) and "remove" (an id).
#include "Graphics/Skeleton.h"

#include "Core/Log.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {

const bool s_bound = append_lua_binder(&Skeleton::register_types);

using EndList = Delegate<std::string>;

// A Lua function as a listener: called protected, so its error is logged and the animation state it was
// called from carries on; once its Lua state is gone it is skipped and dropped.
int add_lua_listener(EndList& list, glue::Function function) {
    const auto id = std::make_shared<int>(0);
    *id = list.add([&list, id, function = std::move(function)](std::string name) {
        const glue::Result result = function.call(name);
        if (result.status == glue::Status::closed) {
            list.remove(*id);
        } else if (result.failed()) {
            LOG_ERROR("Animation end listener failed: ", result.text());
        }
    });
    return *id;
}

glue::Handle<EndList> end_list(Skeleton& skeleton) {
    return {&skeleton.get_animation_end_delegate(), glue::Lifetime<Skeleton>::token(skeleton)};
}

} // namespace

void Skeleton::register_types(glue::State& lua) {
    lua.new_usertype<Rig::spTrackEntry>("TrackEntry");
    lua.new_usertype<EndList>("Delegate")
        .func("add", [](EndList& list, glue::Function function) { return add_lua_listener(list, std::move(function)); })
        .func("remove", [](EndList& list, int id) { list.remove(id); });
    lua.new_usertype<Skeleton>("Skeleton")
        .base<Component>()
        .func("stop", &Skeleton::stop)
        .func("subEnd", [](Skeleton& skeleton, glue::Function function) {
            return add_lua_listener(skeleton.get_animation_end_delegate(), std::move(function));
        })
        .func("flipY", &Skeleton::flip_y)
        .func("flipX", &Skeleton::flip_x)
        .func("getAniEndDel", &end_list)
        .func("addEmpty", &Skeleton::add_empty)
        .func("transitionAnim", &Skeleton::transition_animation)
        .func("setAnim", [](Skeleton& skeleton, const std::string& name, int track, bool loop, float mix) {
            skeleton.set_animation(name, track, loop, mix);
        })
        .func("new", [](Component* component) { return dynamic_cast<Skeleton*>(component); });
}
