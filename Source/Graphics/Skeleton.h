// Skeleton: shows a skeletal animation on its object. It takes shared SkeletonData by name, owns one posable
// instance and one animation state over it, advances them every frame, and draws its visible region and mesh
// attachments (world units × 0.1 of the export's, fitted so the larger side of its bounds is 1 unit) in their
// order as triangles that batch, with those of the skeletons drawn after it, while they share an atlas page.
// Scripts start, queue and stop animations, mirror it, and hear when animations end. Owned by its Object;
// needs its Transform. Invariant: the instance is mirrored on an axis exactly when that flip is set.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Delegate.h"
#include "Core/Transform.h"
#include "Graphics/TriangleBatch.h"
#include "Rig/RigAnimationState.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class SkeletonData;
class Texture;

namespace glue {
class State;
}

// Consecutive attachments on one atlas page: their vertices.
struct SkeletonRun {
    const Texture* m_texture = nullptr;   // the page's
    int m_first = 0;
    int m_count = 0;
};

// The triangles of every drawn attachment in drawing order, three vertices each: positions in object units,
// page coordinates and the slot's colour.
struct SkeletonGeometry {
    std::vector<ColoredVertex> m_vertices;
    std::vector<SkeletonRun> m_runs;
};

class Skeleton : public DependentComponent<Skeleton, Transform> {
public:
    static constexpr int MAX_MESH_FLOATS = 2048;   // world-vertex floats of one mesh attachment; more is skipped
    using EventDelegate = Delegate<Rig::spAnimationState*, Rig::spEventType, Rig::spTrackEntry*, Rig::spEvent*>;

    Skeleton() = default;
    // Same name, start animation, flips and speed; an instance and state of its own over the same data.
    Skeleton(const Skeleton& other);
    Skeleton& operator=(const Skeleton&) = delete;
    ~Skeleton() override;

    // Each key only when present, silently otherwise.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void link() override;
    // Loops the start animation on track 0, from an empty mix.
    void on_enable() override;
    void update() override;
    void draw() override;

    // Stores the name and loads the data; a name that does not load keeps what was there.
    void set_skeleton_data_name(const std::string& name);
    // Null changes nothing; otherwise a new instance and state over the data.
    void set_skeleton_data(SkeletonData* data);
    void flip_x(bool flip);
    void flip_y(bool flip);
    bool get_flip_x() const { return m_flipX; }
    bool get_flip_y() const { return m_flipY; }
    void set_animation_speed(float speed) { m_animationSpeed = speed; }
    float get_animation_speed() const { return m_animationSpeed; }
    const std::string& get_skeleton_name() const { return m_skeletonName; }
    void set_skeleton_name(const std::string& name) { m_skeletonName = name; }
    const std::string& get_start_animation() const { return m_startAnimation; }
    void set_start_animation(const std::string& name) { m_startAnimation = name; }

    // The scripts' calls. Without loaded data, or for an animation the data lacks, each logs a WARNING naming
    // the skeleton and the animation, changes nothing and returns null.
    Rig::spTrackEntry* set_animation(const std::string& name, int track, bool loop, float mix);
    Rig::spTrackEntry* transition_animation(const std::string& name, int track, bool loop, float delay);
    Rig::spTrackEntry* add_empty(int track, float mix, float delay);
    void stop(int track);

    // Dispatched with the animation's name whenever a track entry will no longer be applied.
    Delegate<std::string>& get_animation_end_delegate() { return m_animationEnd; }
    EventDelegate& get_event_delegate() { return m_events; }

    SkeletonData* get_skeleton_data() const { return m_data; }
    Rig::spSkeleton* get_rig() const { return m_instance; }
    Rig::spAnimationState* get_state() const { return m_state; }
    // What draw shows, from the instance's current pose (attachments without a page skipped), replacing what
    // `geometry` held (its room stays).
    void build_geometry(SkeletonGeometry& geometry) const;
    // What the last draw drew.
    const SkeletonGeometry& get_geometry() const { return m_geometry; }

    // Binds the Lua usertype "Skeleton" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    static void _on_animation_event(Rig::spAnimationState* state, Rig::spEventType type, Rig::spTrackEntry* entry,
                                    Rig::spEvent* event);
    void _dispose_rig();
    // False, with the WARNING, when there is no state or no animation of that name.
    bool _can_play(const std::string& name, const char* call) const;

    std::string m_skeletonName;
    SkeletonData* m_data = nullptr;               // shared, not owned
    Rig::spSkeleton* m_instance = nullptr;        // owned
    Rig::spAnimationState* m_state = nullptr;     // owned
    std::string m_startAnimation;
    bool m_flipX = false;
    bool m_flipY = false;
    EventDelegate m_events;                       // every animation event
    Delegate<std::string> m_animationEnd;
    float m_animationSpeed = 1.0f;                // time-step multiplier
    Transform* m_transform = nullptr;             // the owner's, cached in link
    bool m_meshesDirty = true;
    SkeletonGeometry m_geometry;                  // of the last draw
};
