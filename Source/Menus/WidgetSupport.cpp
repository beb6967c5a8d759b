/*
 * Turns cursor and key state into answers for menu widgets. is_mouse_over projects a transform's
 * world rectangle to window pixels and leaves the test to is_in_rotated_rect. The key helpers
 * share one Alt check, so an Enter press is either a widget press or the fullscreen key, never
 * both.
 */
#include "Menus/WidgetSupport.h"

#include "Core/Transform.h"
#include "Graphics/Camera.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>

#include <cmath>

bool is_in_rotated_rect(glm::vec2 cursor, glm::vec2 centre, glm::vec2 size, float rotation) {
    const glm::vec2 d = cursor - centre;
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    // Into the rectangle's own axes: at a quarter turn, size (100, 20) and d = (0, 40) give u =
    // -40, v = 0, a hit that the unturned rectangle would miss.
    const float u = c * d.x - s * d.y;
    const float v = s * d.x + c * d.y;
    return std::fabs(u) <= size.x * 0.5f && std::fabs(v) <= size.y * 0.5f;
}

bool is_mouse_over(const Transform& transform) {
    Camera* camera = Camera::get_current();
    if (!camera) {
        return false;
    }
    const glm::vec3 position = transform.get_world_position();
    const glm::vec2 scale = transform.get_world_scale();
    const glm::vec2 centre(camera->world_to_screen(position));
    // A negative size would fail every comparison in the hit test.
    const glm::vec2 size = glm::abs(glm::vec2(camera->world_to_screen_size(scale.x, scale.y, position.z)));
    return is_in_rotated_rect(InputMgr::get_instance().get_mouse_pos(), centre, size, transform.get_world_rotation());
}

namespace {

bool alt_down(const InputMgr& input) {
    return input.key_pressed(GLFW_KEY_LEFT_ALT) || input.key_down(GLFW_KEY_LEFT_ALT) ||
           input.key_pressed(GLFW_KEY_RIGHT_ALT) || input.key_down(GLFW_KEY_RIGHT_ALT);
}

} // namespace

bool enter_pressed_alone(const InputMgr& input) { return input.key_pressed(GLFW_KEY_ENTER) && !alt_down(input); }

bool fullscreen_key_pressed(const InputMgr& input) {
    return (input.key_pressed(GLFW_KEY_ENTER) && alt_down(input)) || input.key_pressed(GLFW_KEY_F11);
}

WidgetKeys WidgetKeys::from_input_mgr() {
    const InputMgr& input = InputMgr::get_instance();
    // Values follow the field order: left, right, press.
    return {input.key_pressed(GLFW_KEY_LEFT), input.key_pressed(GLFW_KEY_RIGHT),
            enter_pressed_alone(input) || input.key_pressed(GLFW_KEY_SPACE)};
}

void show_component(Component* component, bool shown) {
    if (component) {
        component->set_enabled(shown);
    }
}
