// GlowSources: the lights of one frame's glow pass, gathered from every Glow of the game space (seen through
// camera 0) and then of the firefly space (camera 1), culled against the window and capped at MAX_COUNT.
// Kept as three parallel arrays, so each uploads to the light program's instance buffer in one call. Plain
// data; gathering needs no GL context, only the cameras and the window's size.
#pragma once

#include <glm/glm.hpp>

#include <array>

class Camera;
class Glow;
class Object;
class Space;

class GlowSources {
public:
    static constexpr int MAX_COUNT = 300;

    // Empties the list, then walks both spaces in their list order until MAX_COUNT sources are set.
    void gather(const Space& game, const Space& firefly);
    // One source at the world position + offset, its radius in halves of the world x scale; false, and no slot
    // used, when the list is full or the circle lies outside the window.
    bool add(Camera& camera, const glm::vec3& position, float scaleX, const glm::vec2& offset, float radius,
             const glm::vec4& color);

    int get_count() const { return m_count; }
    bool is_full() const { return m_count >= MAX_COUNT; }
    const glm::vec2& get_position(int i) const { return m_positions[static_cast<size_t>(i)]; }   // px, y down
    float get_radius(int i) const { return m_radii[static_cast<size_t>(i)]; }                    // px
    const glm::vec4& get_color(int i) const { return m_colors[static_cast<size_t>(i)]; }
    // The first get_count() entries of each array.
    const glm::vec2* get_positions() const { return m_positions.data(); }
    const float* get_radii() const { return m_radii.data(); }
    const glm::vec4* get_colors() const { return m_colors.data(); }

private:
    void _gather_space(const Space& space, int cameraIndex);
    void _add_object(const Object& object, Camera& camera);
    void _add_particles(const Object& object, const Glow& glow, Camera& camera);

    std::array<glm::vec2, MAX_COUNT> m_positions{};
    std::array<float, MAX_COUNT> m_radii{};
    std::array<glm::vec4, MAX_COUNT> m_colors{};
    int m_count = 0;
};
