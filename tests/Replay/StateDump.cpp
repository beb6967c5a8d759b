/*
 * Writes the engine's state as text by appending to one string: four spaces in a fixed order, then
 * the player's health if there is one, then the sounds. Spaces, objects and sounds each get a
 * line, in the order their managers hand them out, so two dumps line up only if those orders
 * agree. The health reader also serves callers on its own.
 */
#include "StateDump.h"

#include "Audio/AudioMgr.h"
#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "SoundStudio/StudioEngine.h"
#include "Scripting/Behavior.h"

#include <cstdio>

namespace {

// Patterns may use fewer than three numbers, as printf ignores the spare ones; text beyond 127
// characters is cut.
std::string format(const char* pattern, double a, double b, double c) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

const char* state_name(Snd::PlaybackState state) {
    switch (state) {
    case Snd::PLAYBACK_PLAYING: return "playing";
    case Snd::PLAYBACK_STARTING: return "starting";
    case Snd::PLAYBACK_STOPPING: return "stopping";
    case Snd::PLAYBACK_STOPPED: return "stopped";
    }
    return "unknown";
}

void dump_space(const Space& space, std::string& out) {
    out += "space " + space.get_name() + " level \"" + space.get_level_mgr()->get_current_level() + "\"" +
           (space.is_paused() ? " paused" : "") + "\n";
    for (const std::shared_ptr<Object>& object : space.get_object_mgr()->get_objects()) {
        out += "  \"" + object->get_name() + "\"";
        // An object without a transform still gets its line, with the name alone.
        if (const Transform* transform = object->get_component<Transform>()) {
            const glm::vec3 p = transform->get_world_position();
            out += format(" %.4f %.4f %.4f", p.x, p.y, p.z);
        }
        out += "\n";
    }
}

void dump_audio(std::string& out) {
    AudioMgr& audio = AudioMgr::get_instance();
    // Once the audio is released there is no studio to ask, so each sound is listed by its path
    // alone.
    const Snd::StudioEngine* studio = audio.is_released() ? nullptr : audio.get_studio_system().inspect();
    for (const auto& [path, handle] : audio.get_events()) {
        const Snd::StudioEngine::Instance* instance = studio ? studio->instance(handle.m_id.m_object) : nullptr;
        out += "sound \"" + path + "\"";
        if (instance) {
            out += std::string(" ") + state_name(instance->m_state) + (instance->m_paused ? " paused" : "") +
                   " starts " + std::to_string(instance->m_starts) + " at " + std::to_string(instance->m_position) +
                   format(" volume %.4f", instance->m_volume, 0, 0);
        }
        out += "\n";
    }
}

} // namespace

bool read_player_health(Engine& engine, double& health) {
    const std::shared_ptr<Object> player = engine.m_gameSpace.get_object_mgr()->find_by_name("Player");
    const Behavior* behavior = player ? player->get_component<Behavior>() : nullptr;
    // On false the caller's health is left untouched, which lets the replay run keep the value
    // last seen after the player is gone.
    if (!behavior || !behavior->has_script("PlayerHealth")) {
        return false;
    }
    health = behavior->_get_number("PlayerHealth", "health");
    return true;
}

std::string dump_state(Engine& engine) {
    std::string out;
    for (const Space* space : {&engine.m_gameSpace, &engine.m_fireflySpace, &engine.m_hudSpace, &engine.m_pauseSpace}) {
        dump_space(*space, out);
    }
    if (double health = 0.0; read_player_health(engine, health)) {
        out += format("player health %.4f\n", health, 0, 0);
    }
    dump_audio(out);
    return out;
}
