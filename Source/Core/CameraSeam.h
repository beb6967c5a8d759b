// CameraSeam: the camera operations the object model needs, installed by the camera code at start-up so that
// objects, spaces and levels stay free of GL and testable without a window. A hook left empty does nothing.
#pragma once

#include <glm/glm.hpp>

#include <functional>

class Space;

struct CameraSeam {
    // Turns a world pose seen by `from`'s camera into the pose that shows at the same place and size on
    // screen through `to`'s camera.
    std::function<void(const Space& from, const Space& to, glm::vec3& position, glm::vec2& scale)>
        m_carryPose;
    // Centres the current camera on x = y = 0 (z unchanged) after a level load.
    std::function<void()> m_centreCurrent;
};

CameraSeam& get_camera_seam();
