// Space: one of the engine's four worlds (game, firefly layer, HUD, pause menu). Owns its ObjectMgr, LevelMgr
// and collision world, and holds the physics settings, time scale, paused and rendering flags and the frame
// time its components read. Held by value by the Engine; neither copied nor moved.
#pragma once

#include <functional>
#include <memory>
#include <string>

class ISpaceWorld;
class LevelMgr;
class ObjectMgr;
namespace glue {
class State;
}

class Space {
public:
    // The spaces live as long as the program: scripts hold them unchecked.
    using glue_unowned = void;
    explicit Space(std::string name);
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;
    ~Space();

    // Stores the frame time; unless paused: serves a level request (or the on-loaded callback one update
    // later), updates the objects, runs the collision pass and frees the objects destroyed meanwhile.
    void update(float dt);
    // Every object's pre-draw, draw and post-draw passes in list order, when rendering is enabled.
    void draw();
    // Releases every object and archetype now, while the managers their components call still exist.
    void shutdown();

    void set_paused(bool paused) { m_paused = paused; }
    bool is_paused() const { return m_paused; }
    float get_scaled_dt() const { return m_dt * m_timeScale; }

    void load_level(const std::string& name);
    void unload_level();

    // Loading-screen progress; 0 when no progress function is set.
    float get_load_progress() const;
    bool has_load_progress() const { return static_cast<bool>(m_loadProgress); }
    void set_load_progress(std::function<float()> progress) { m_loadProgress = std::move(progress); }

    bool enable_rendering();
    bool disable_rendering();
    bool toggle_rendering();
    bool is_rendering_enabled() const { return m_renderingEnabled; }

    ObjectMgr* get_object_mgr() const { return m_objectMgr.get(); }
    LevelMgr* get_level_mgr() const { return m_levelMgr.get(); }
    // The collision world (Physics reaches it as get_collision_world(space)).
    ISpaceWorld& get_world() const { return *m_collisionWorld; }
    const std::string& get_name() const { return m_name; }

    // Binds the Lua usertype "Space" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

    // Makes every space's collision world from now on; installed once by the physics subsystem.
    using WorldFactory = std::unique_ptr<ISpaceWorld> (*)(Space& space);
    static void set_world_factory(WorldFactory factory);
    // What a higher layer does at two points of every update (the menus reset their navigation): after a level
    // was loaded, and before the objects update. Either may be null.
    struct UpdateHooks {
        void (*m_levelLoaded)() = nullptr;
        void (*m_beforeObjects)() = nullptr;
    };
    static void set_update_hooks(const UpdateHooks& hooks);

    // Read and written directly by rigid bodies, level files and the editor.
    float m_terminalVelocity = 600.0f;
    float m_gravity = 400.0f;
    float m_friction = 1.75f;
    float m_drag = 0.1f;
    float m_airDensity = 1.293f;
    float m_dragCoefficient = 0.047f;
    float m_timeScale = 1.0f; // multiplies the frame time where components ask for scaled time
    float m_dt = 0.0f;        // seconds given to the last update

private:
    std::unique_ptr<ObjectMgr> m_objectMgr;
    std::unique_ptr<ISpaceWorld> m_collisionWorld;
    std::unique_ptr<LevelMgr> m_levelMgr;
    std::string m_name;
    bool m_paused = false;
    bool m_renderingEnabled = true;
    std::function<float()> m_loadProgress;
};
