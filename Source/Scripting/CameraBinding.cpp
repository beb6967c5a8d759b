// The Lua usertype "Camera": the current camera and its position and size.
#include "Graphics/Camera.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

#include <memory>

namespace {

const bool s_bound = append_lua_binder(&Camera::register_types);

// Handed out through the list's own pointer, so a script never holds a camera the list has let go.
std::shared_ptr<Camera> current_camera() {
    const Camera::CameraList& cameras = Camera::get_cameras();
    const int index = Camera::get_current_index();
    if (index < 0 || static_cast<size_t>(index) >= cameras.size()) {
        return nullptr;
    }
    return cameras[static_cast<size_t>(index)];
}

} // namespace

void Camera::register_types(glue::State& lua) {
    lua.new_usertype<Camera>("Camera")
        .func("current", &current_camera)
        .func("setSize", &Camera::set_size)
        .func("setPos", &Camera::set_pos)
        .func("getSize", &Camera::get_size)
        .func("getPos", &Camera::get_pos);
}
