/*
 * Turns the glows of two spaces into circles in window pixels for the glow pass. A gather empties
 * the list and walks the game space, then the firefly space; objects with a Glow pass on their own
 * circle and those of their particles, and add converts, culls and stores them. m_count is the
 * state they share: it is the next free slot, and the walks stop once it reaches MAX_COUNT.
 */
#include "Graphics/GlowSources.h"

#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/Glow.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/Window.h"

void GlowSources::gather(const Space& game, const Space& firefly) {
    m_count = 0;
    // The game space goes first, so at the cap the firefly lights are the first to go without a
    // slot.
    _gather_space(game, 0);
    _gather_space(firefly, 1);
}

void GlowSources::_gather_space(const Space& space, int cameraIndex) {
    const Camera::CameraList& cameras = Camera::get_cameras();
    if (static_cast<size_t>(cameraIndex) >= cameras.size() || !cameras[static_cast<size_t>(cameraIndex)]) {
        return;
    }
    Camera& camera = *cameras[static_cast<size_t>(cameraIndex)];
    for (const auto& object : space.get_object_mgr()->get_objects()) {
        if (is_full()) {
            return;
        }
        _add_object(*object, camera);
    }
}

void GlowSources::_add_object(const Object& object, Camera& camera) {
    const Glow* glow = object.get_component<Glow>();
    const Transform* transform = glow ? object.get_component<Transform>() : nullptr;
    // Without a Transform even the particle lights are skipped, though they use the particles' own
    // positions.
    if (!transform) {
        return;
    }
    if (glow->is_glow_enabled()) {
        add(camera, transform->get_world_position(), transform->get_world_scale().x, glow->get_offset(),
            glow->get_pulsed_radius(), glow->get_pulsed_color());
    }
    if (glow->is_particle_glow_enabled()) {
        _add_particles(object, *glow, camera);
    }
}

void GlowSources::_add_particles(const Object& object, const Glow& glow, Camera& camera) {
    const ParticleEmitter* emitter = object.get_component<ParticleEmitter>();
    if (!emitter) {
        return;
    }
    for (const Particle& particle : emitter->get_particles()) {
        if (is_full()) {
            return;
        }
        // The light fades with its particle: alpha 0.8 on the glow and 0.5 on the particle give
        // 0.4.
        glm::vec4 color = glow.get_particle_color();
        color.a *= particle.m_color.a;
        add(camera, particle.m_position, particle.m_scale.x, glow.get_particle_offset(), glow.get_particle_radius(),
            color);
    }
}

bool GlowSources::add(Camera& camera, const glm::vec3& position, float scaleX, const glm::vec2& offset,
                      float radius, const glm::vec4& color) {
    if (is_full()) {
        return false;
    }
    const glm::vec3 p = position + glm::vec3(offset, 0.0f);
    const glm::vec3 s = camera.world_to_screen(p);
    const float r = camera.world_to_screen_size(scaleX * radius * 0.5f, 0.0f, p.z).x;
    const Window& window = Window::get_instance();
    const auto w = static_cast<float>(window.get_width());
    const auto h = static_cast<float>(window.get_height());
    // Tests the circle's bounding square: with r 50 in an 800 px window, x = -50 stays and x = 850
    // is dropped. Written as a negation so that a NaN position or radius, which fails every
    // comparison, is dropped too.
    if (!(s.x + r >= 0.0f && s.x - r < w && s.y + r >= 0.0f && s.y - r < h)) {
        return false;
    }
    const auto slot = static_cast<size_t>(m_count++);
    m_positions[slot] = {s.x, s.y};
    m_radii[slot] = r;
    m_colors[slot] = color;
    return true;
}
