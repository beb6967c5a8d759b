// Camera: turns world coordinates into window pixels and back. The static camera list (0 the game world,
// 1 the interface) lives until the program ends; whoever draws selects a camera with set_current, and the
// renderer follows the camera-changed event. Window pixels: origin top-left, y downward. Main thread only.
#pragma once

#include "Core/Delegate.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

enum CameraFit : int { NONE = 0, HEIGHT_FROM_WIDTH = 1, WIDTH_FROM_HEIGHT = 2, EXPAND = 3, SHRINK = 4 };

namespace glue {
class State;
}

class Camera {
public:
    using CameraList = std::vector<std::shared_ptr<Camera>>;

    Camera(glm::vec3 position, glm::vec3 size, glm::vec4 viewport, int fit, bool perspective, float fov,
           float nearPlane, float farPlane);

    // Appends a camera to the list and gives it its index.
    static Camera& add_camera(const Camera& camera);
    static CameraList& get_cameras();
    // Stores the index and tells the listeners, every time, with null for an index outside the list.
    static void set_current(int index);
    static Camera* get_current();
    static int get_current_index() { return s_current; }
    static Delegate<Camera*>& get_changed_event();
    // Marks every camera's matrices out of date (the window changed size).
    static void set_all_dirty();

    // Binds the Lua usertype "Camera" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

    int get_index() const { return m_index; }
    const glm::vec3& get_pos() const { return m_position; }
    void set_pos(const glm::vec3& position);
    const glm::vec3& get_size() const { return m_size; }
    void set_size(const glm::vec3& size);
    const glm::vec4& get_viewport() const { return m_viewport; }
    bool is_perspective() const { return m_perspective; }
    void set_dirty();
    bool is_view_dirty() const { return m_viewDirty; }
    bool is_projection_dirty() const { return m_projectionDirty; }

    // The size fitted to the viewport's aspect in the current window.
    glm::vec3 get_view_size() const;
    const glm::mat4& get_view_matrix();
    const glm::mat4& get_projection_matrix();

    glm::vec3 world_to_screen(const glm::vec3& world);
    glm::vec3 world_to_screen_size(float dx, float dy, float depth);
    glm::vec3 screen_to_world(float x, float y, float depth);
    glm::vec3 screen_to_world_offset(float dx, float dy, float depth);
    glm::vec3 screen_to_world_depth(float x, float y, float normalisedDepth);

private:
    const glm::mat4& _matrix();          // projection x view, kept until either changes
    float _normalised_depth(float depth);   // of the point (0, 0, depth)
    static glm::vec2 _window_size();

    glm::vec3 m_position;
    glm::vec3 m_size;       // world units shown across x and y; z is the depth extent
    glm::vec4 m_viewport;   // x, y, width, height as fractions of the window
    int m_fit;              // CameraFit; above 4 behaves as HEIGHT_FROM_WIDTH
    bool m_perspective;
    float m_fov;            // vertical, radians
    float m_near;
    float m_far;
    glm::mat4 m_view{0.0f};
    bool m_viewDirty = true;
    glm::mat4 m_projection{1.0f};
    bool m_projectionDirty = true;
    glm::mat4 m_matrix{1.0f};
    bool m_matrixDirty = true;
    int m_index = -1;

    static int s_current;
};
