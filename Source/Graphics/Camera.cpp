/*
 * Converts points by way of one cached matrix, projection times view. Setters only mark matrices
 * out of date, and the next conversion rebuilds what it needs. The view matrix scales the fitted
 * view size to the range -1 to 1, so an orthographic camera's projection is just the identity.
 * Because the window size feeds both matrices, set_all_dirty must run after a resize.
 */
#include "Graphics/Camera.h"

#include "Graphics/Window.h"

#include <glm/gtc/matrix_transform.hpp>

int Camera::s_current = 0;

Camera::Camera(glm::vec3 position, glm::vec3 size, glm::vec4 viewport, int fit, bool perspective, float fov,
               float nearPlane, float farPlane)
    : m_position(position), m_size(size), m_viewport(viewport), m_fit(fit), m_perspective(perspective),
      m_fov(fov), m_near(nearPlane), m_far(farPlane) {
    if (!perspective) {
        // The first get_projection_matrix call replaces this with the identity, as the projection
        // starts dirty.
        m_projection = glm::mat4(0.0f);
    }
}

Camera& Camera::add_camera(const Camera& camera) {
    CameraList& cameras = get_cameras();
    // The list holds its own copy, so later changes to the argument do not reach it. Shared
    // pointers keep the returned reference valid when the vector grows.
    cameras.push_back(std::make_shared<Camera>(camera));
    cameras.back()->m_index = static_cast<int>(cameras.size()) - 1;
    return *cameras.back();
}

Camera::CameraList& Camera::get_cameras() {
    static CameraList cameras;
    return cameras;
}

void Camera::set_current(int index) {
    // Stored before the dispatch, so a listener that calls get_current sees the new camera.
    s_current = index;
    get_changed_event().dispatch(get_current());
}

Camera* Camera::get_current() {
    const CameraList& cameras = get_cameras();
    if (s_current < 0 || static_cast<size_t>(s_current) >= cameras.size()) {
        return nullptr;
    }
    return cameras[static_cast<size_t>(s_current)].get();
}

Delegate<Camera*>& Camera::get_changed_event() {
    static Delegate<Camera*> event;
    return event;
}

void Camera::set_all_dirty() {
    for (const std::shared_ptr<Camera>& camera : get_cameras()) {
        camera->set_dirty();
    }
}

void Camera::set_pos(const glm::vec3& position) {
    m_position = position;
    // The projection uses neither position nor size, so its flag is left alone here and in
    // set_size.
    m_viewDirty = true;
    m_matrixDirty = true;
}

void Camera::set_size(const glm::vec3& size) {
    m_size = size;
    m_viewDirty = true;
    m_matrixDirty = true;
}

void Camera::set_dirty() {
    m_viewDirty = true;
    m_projectionDirty = true;
    m_matrixDirty = true;
}

glm::vec2 Camera::_window_size() {
    const Window& window = Window::get_instance();
    return {static_cast<float>(window.get_width()), static_cast<float>(window.get_height())};
}

glm::vec3 Camera::get_view_size() const {
    glm::vec3 size = m_size;
    if (m_fit == NONE) {
        return size;
    }
    const glm::vec2 window = _window_size();
    // Aspect of the viewport in pixels, not of the whole window.
    const float aspect = (window.x * m_viewport.z) / (window.y * m_viewport.w);
    const float fitted = size.y * aspect;
    // With a size of 10 x 10 and an aspect of 2, fitted is 20: EXPAND and WIDTH_FROM_HEIGHT give
    // 20 x 10, SHRINK and the default give 10 x 5.
    switch (m_fit) {
    case EXPAND:
        if (size.x < fitted) {
            size.x = fitted;
        } else {
            size.y = size.x / aspect;
        }
        break;
    case SHRINK:
        if (fitted < size.x) {
            size.x = fitted;
        } else {
            size.y = size.x / aspect;
        }
        break;
    case WIDTH_FROM_HEIGHT:
        size.x = fitted;
        break;
    default:
        size.y = size.x / aspect;
        break;
    }
    return size;
}

const glm::mat4& Camera::get_view_matrix() {
    if (m_viewDirty) {
        const glm::vec3 size = get_view_size();
        const glm::vec3 scale(2.0f / size.x, 2.0f / size.y, m_perspective ? 1.0f : 2.0f / size.z);
        // The translation applies to a point first, then the scale, so m_position lands at the
        // centre of the view. Perspective leaves z unscaled, which keeps the near and far planes
        // in world units.
        m_view = glm::translate(glm::scale(glm::mat4(1.0f), scale), -m_position);
        m_viewDirty = false;
    }
    return m_view;
}

const glm::mat4& Camera::get_projection_matrix() {
    if (!m_projectionDirty) {
        return m_projection;
    }
    if (!m_perspective) {
        m_projection = glm::mat4(1.0f);
        m_projectionDirty = false;
        return m_projection;
    }
    const glm::vec2 window = _window_size();
    const float width = window.x * m_viewport.z;
    const float height = window.y * m_viewport.w;
    if (width == 0.0f || height == 0.0f) {
        // Minimised: nothing to fit yet; computed again once the window has a size.
        static const glm::mat4 identity(1.0f);
        return identity;
    }
    m_projection = glm::perspective(m_fov, width / height, m_near, m_far);
    m_projectionDirty = false;
    return m_projection;
}

const glm::mat4& Camera::_matrix() {
    // Widgets project points every update: the product is made again only when a matrix changed.
    if (m_matrixDirty) {
        // Either getter can be called alone and clear its own flag, which is why the product has a
        // separate one.
        m_matrix = get_projection_matrix() * get_view_matrix();
        // A minimised window leaves the projection to be made later.
        m_matrixDirty = m_viewDirty || m_projectionDirty;
    }
    return m_matrix;
}

float Camera::_normalised_depth(float depth) {
    // x and y can be 0 because neither affects the depth under these matrices.
    const glm::vec4 clip = _matrix() * glm::vec4(0.0f, 0.0f, depth, 1.0f);
    return clip.z / clip.w;
}

glm::vec3 Camera::world_to_screen(const glm::vec3& world) {
    const glm::vec2 window = _window_size();
    const glm::vec4 c = _matrix() * glm::vec4(world, 1.0f);
    // Normalised y points up and window y down, hence the minus: in a window 600 high, 0.5 becomes
    // -300 * (0.5 - 1) = 150.
    return {(c.x / c.w + 1.0f) * window.x / 2.0f, -(window.y / 2.0f) * (c.y / c.w - 1.0f), c.z / c.w};
}

glm::vec3 Camera::world_to_screen_size(float dx, float dy, float depth) {
    const glm::vec2 window = _window_size();
    // Adding the camera position cancels the view's translation, leaving only the offset. An
    // orthographic view 20 wide in an 800 pixel window turns dx = 5 into 400 * 0.5 = 200 pixels; y
    // is not flipped.
    const glm::vec4 c = _matrix() * glm::vec4(m_position.x + dx, m_position.y + dy, depth, 1.0f);
    return {(window.x / 2.0f) * c.x / c.w, (window.y / 2.0f) * c.y / c.w, c.z / c.w};
}

glm::vec3 Camera::screen_to_world(float x, float y, float depth) {
    return screen_to_world_depth(x, y, _normalised_depth(depth));
}

glm::vec3 Camera::screen_to_world_offset(float dx, float dy, float depth) {
    const glm::vec2 window = _window_size();
    const glm::vec4 n(dx / (window.x / 2.0f), dy / (window.y / 2.0f), _normalised_depth(depth), 1.0f);
    const glm::vec4 r = glm::inverse(_matrix()) * n;
    // Inverse of world_to_screen_size for x and y: the camera position is subtracted to get back
    // an offset, and positive dy means up.
    return glm::vec3(r) / r.w - m_position;
}

glm::vec3 Camera::screen_to_world_depth(float x, float y, float normalisedDepth) {
    const glm::vec2 window = _window_size();
    // Undoes the mapping of world_to_screen: x = 600 in an 800 pixel window gives 600 / 400 - 1 =
    // 0.5.
    const glm::vec4 n(x / (window.x / 2.0f) - 1.0f, 1.0f - y / (window.y / 2.0f), normalisedDepth, 1.0f);
    const glm::vec4 r = glm::inverse(_matrix()) * n;
    // The inverse of a perspective matrix generally yields a w other than 1, so the division is
    // needed to get world units.
    return glm::vec3(r) / r.w;
}
