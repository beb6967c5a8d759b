/*
 * Plays a skeletal animation and turns its pose into textured triangles. set_skeleton_data builds
 * the instance and the animation state, which the animation calls then fill with tracks. Once a
 * frame, update advances the state, poses the instance and marks the geometry stale; draw rebuilds
 * the triangles only when they are stale and submits them one run per page. The flip flags and the
 * sign of the instance's scale must change together, so they are written only through flip_x,
 * flip_y and set_skeleton_data. Without loaded data, update and draw do nothing.
 */
#include "Graphics/Skeleton.h"

#include "Core/JsonReader.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Space.h"
#include "Graphics/Graphics.h"
#include "Graphics/SkeletonData.h"


#include <cmath>

namespace {

// The initialiser performs the registration during static initialisation; the bool itself carries
// no information.
const bool s_registered = register_component<Skeleton>("Skeleton");

constexpr float RUNTIME_TO_OBJECT = 0.1f;   // the runtime's units per object unit, inverted
constexpr float FITTED_SIZE = 10.0f;        // runtime units the larger side of the bounds is fitted to
constexpr int DRAW_ROW = 3;

glm::vec4 slot_color(const Rig::spSkeleton& skeleton, const Rig::spSlot& slot) {
    return {skeleton.color.r * slot.color.r, skeleton.color.g * slot.color.g, skeleton.color.b * slot.color.b,
            skeleton.color.a * slot.color.a};
}

// rendererObject is untyped; the cast holds because the page hook in SkeletonData stores a Texture
// or null there.
const Texture* page_texture(const Rig::spAtlasRegion* region) {
    return region && region->page ? static_cast<const Texture*>(region->page->rendererObject) : nullptr;
}

// Appends the attachment's triangles and returns its page; null, appending nothing, for one without a page or
// too big a mesh.
const Texture* append_region(const Rig::spSlot& slot, const Rig::spRegionAttachment& region,
                             const glm::vec4& color, std::vector<ColoredVertex>& out) {
    const Texture* page = page_texture(region.rendererObject);
    if (!page) {
        return nullptr;
    }
    // Four corners as x, y pairs: corner c sits at 2c and 2c + 1, so corner 3 reads world[6] and
    // world[7].
    float world[8];
    Rig::spRegionAttachment_computeWorldVertices(&region, slot.bone, world, 0, 2);
    // Corners from the bottom left, counter-clockwise: two triangles.
    for (const int corner : {0, 1, 2, 2, 3, 0}) {
        out.push_back({{world[2 * corner] * RUNTIME_TO_OBJECT, world[2 * corner + 1] * RUNTIME_TO_OBJECT},
                       {region.uvs[2 * corner], region.uvs[2 * corner + 1]},
                       color});
    }
    return page;
}

const Texture* append_mesh(const Rig::spSlot& slot, const Rig::spMeshAttachment& mesh, const glm::vec4& color,
                           std::vector<ColoredVertex>& out) {
    const Texture* page = page_texture(mesh.rendererObject);
    // The limit protects the fixed stack array below. Exactly 2048 floats, which is 1024 vertices,
    // still passes.
    if (!page || mesh.worldVerticesLength > Skeleton::MAX_MESH_FLOATS) {
        return nullptr;
    }
    float world[Skeleton::MAX_MESH_FLOATS];
    Rig::spVertexAttachment_computeWorldVertices(&mesh, &slot, 0, mesh.worldVerticesLength, world, 0, 2);
    // The output has no index list, so a vertex shared by several triangles is appended once for
    // each use.
    for (const unsigned short index : mesh.triangles) {
        out.push_back({{world[2 * index] * RUNTIME_TO_OBJECT, world[2 * index + 1] * RUNTIME_TO_OBJECT},
                       {mesh.uvs[2 * index], mesh.uvs[2 * index + 1]},
                       color});
    }
    return page;
}

} // namespace

// The flips are copied before the body runs, because set_skeleton_data reads them to sign the
// scale. Delegate subscribers, playing tracks and the cached transform are not carried over: the
// copy starts with no listeners and needs its own link and on_enable.
Skeleton::Skeleton(const Skeleton& other)
    : DependentComponent<Skeleton, Transform>(other),
      m_skeletonName(other.m_skeletonName),
      m_startAnimation(other.m_startAnimation),
      m_flipX(other.m_flipX),
      m_flipY(other.m_flipY),
      m_animationSpeed(other.m_animationSpeed) {
    if (other.m_data) {
        set_skeleton_data(other.m_data);
    }
}

Skeleton::~Skeleton() { _dispose_rig(); }

// Leaves both pointers null, which the other methods read as "no data loaded". m_data is not
// touched, since the shared data belongs to the cache.
void Skeleton::_dispose_rig() {
    Rig::spAnimationState_dispose(m_state);
    Rig::spSkeleton_dispose(m_instance);
    m_state = nullptr;
    m_instance = nullptr;
}

void Skeleton::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        return;
    }
    const auto string = [&value](const char* key, auto&& use) {
        const auto member = value.FindMember(key);
        if (member != value.MemberEnd() && member->value.IsString()) {
            use(std::string(member->value.GetString(), member->value.GetStringLength()));
        }
    };
    const auto flag = [&value](const char* key, auto&& use) {
        const auto member = value.FindMember(key);
        if (member != value.MemberEnd() && member->value.IsBool()) {
            use(member->value.GetBool());
        }
    };
    // The name and the flips may be applied in either order: set_skeleton_data takes the stored
    // flips into account, and a later flip negates the scale already set.
    string("Skeleton Name", [this](const std::string& name) { set_skeleton_data_name(name); });
    string("Start Animation", [this](const std::string& name) { m_startAnimation = name; });
    flag("Flip X", [this](bool flip) { flip_x(flip); });
    flag("Flip Y", [this](bool flip) { flip_y(flip); });
    if (const auto member = value.FindMember("Animation Speed"); member != value.MemberEnd()) {
        // Parsed into a local, so a value that is not a usable number leaves the current speed
        // alone.
        float speed = 0.0f;
        if (json_to_float(member->value, speed)) {
            m_animationSpeed = speed;
        }
    }
}

void Skeleton::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Flip X", m_flipX, allocator);
    value.AddMember("Flip Y", m_flipY, allocator);
    // The loaded data's name; without data the stored one, so a missing export keeps the level's reference.
    const std::string& name = m_data ? m_data->get_name() : m_skeletonName;
    // Passing the allocator makes RapidJSON copy the characters, so the document does not point
    // into this component's strings.
    value.AddMember("Skeleton Name", rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator),
                    allocator);
    value.AddMember("Start Animation",
                    rapidjson::Value(m_startAnimation.c_str(), static_cast<rapidjson::SizeType>(m_startAnimation.size()),
                                     allocator),
                    allocator);
    value.AddMember("Animation Speed", static_cast<double>(m_animationSpeed), allocator);
}

// Must run before draw, which shows nothing while m_transform is null.
void Skeleton::link() {
    const Object* owner = get_owner();
    m_transform = owner ? owner->get_component<Transform>() : nullptr;
}

void Skeleton::on_enable() {
    // The state and the empty name are tested first, so a component without data or without a
    // start animation stays silent; only a name the data lacks is logged.
    if (!m_state || m_startAnimation.empty() || !_can_play(m_startAnimation, "Start Animation")) {
        return;
    }
    // The set call replaces what track 0 was playing, and the add call queues behind it. In the
    // opposite order the start animation would be thrown away.
    Rig::spAnimationState_setEmptyAnimation(m_state, 0, 0.0f);
    Rig::spAnimationState_addAnimationByName(m_state, 0, m_startAnimation.c_str(), 1, 0.0f);
}

void Skeleton::update() {
    if (!m_instance || !m_state) {
        return;
    }
    const Space* space = get_owner() ? get_owner()->get_space() : nullptr;
    // Outside a space the step is 0: time stands still, but the pose is still applied. With a
    // speed of 2, a scaled step of 0.016 s advances the animation by 0.032 s.
    const float step = (space ? space->get_scaled_dt() : 0.0f) * m_animationSpeed;
    Rig::spAnimationState_update(m_state, step);
    // The order matters: apply writes the bones' local pose for the new time, and the world
    // transforms are then derived from it. Swapped, the drawn pose would lag one update behind.
    Rig::spAnimationState_apply(m_state, m_instance);
    Rig::spSkeleton_updateWorldTransform(m_instance);
    m_meshesDirty = true;
}

void Skeleton::draw() {
    if (!m_instance || !m_state || !m_transform) {
        return;
    }
    // Several updates before one draw cost a single rebuild, and a draw without an update in
    // between reuses the old vertices.
    if (m_meshesDirty) {
        build_geometry(m_geometry);
        m_meshesDirty = false;
    }
    Graphics& graphics = Graphics::get_instance();
    for (const SkeletonRun& run : m_geometry.m_runs) {
        graphics.draw_triangles(*m_transform, run.m_texture, DRAW_ROW, &m_geometry.m_vertices[static_cast<size_t>(run.m_first)],
                                run.m_count);
    }
}

void Skeleton::build_geometry(SkeletonGeometry& geometry) const {
    geometry.m_vertices.clear();
    geometry.m_runs.clear();
    if (!m_instance) {
        return;
    }
    // drawOrder, not the slots' setup order, decides what lies on top, as animations can reorder
    // it.
    for (const Rig::spSlot* slot : m_instance->drawOrder) {
        if (!slot->attachment) {
            continue;
        }
        const glm::vec4 color = slot_color(*m_instance, *slot);
        const auto first = static_cast<int>(geometry.m_vertices.size());
        const Texture* page = nullptr;
        if (slot->attachment->type == Rig::SP_ATTACHMENT_REGION) {
            page = append_region(*slot, static_cast<const Rig::spRegionAttachment&>(*slot->attachment), color,
                                  geometry.m_vertices);
        } else if (slot->attachment->type == Rig::SP_ATTACHMENT_MESH) {
            page = append_mesh(*slot, static_cast<const Rig::spMeshAttachment&>(*slot->attachment), color,
                                geometry.m_vertices);
        }
        // Skipped attachments appended nothing, so they do not split a run: two attachments on the
        // same page still merge across one.
        if (!page) {
            continue;
        }
        const int count = static_cast<int>(geometry.m_vertices.size()) - first;
        // Only neighbours merge, which preserves the drawing order. A region (6 vertices) and a
        // two-triangle mesh (6) on page P, then a region on page Q, give the runs P from 0 with 12
        // and Q from 12 with 6.
        if (!geometry.m_runs.empty() && geometry.m_runs.back().m_texture == page) {
            geometry.m_runs.back().m_count += count;
        } else {
            geometry.m_runs.push_back({page, first, count});
        }
    }
}

void Skeleton::set_skeleton_data_name(const std::string& name) {
    // Stored before loading, so it stays even when the load fails. With A loaded and B failing,
    // get_skeleton_name returns B while A remains on screen and save writes A.
    m_skeletonName = name;
    // No name is no skeleton chosen yet (what a new component saves), not an export to look for.
    if (name.empty()) {
        return;
    }
    set_skeleton_data(SkeletonData::get_instance(name));
}

void Skeleton::set_skeleton_data(SkeletonData* data) {
    if (!data) {
        return;
    }
    // Pointers taken earlier from get_rig or get_state are invalid from here on. The new state has
    // no tracks; the start animation is not restarted until on_enable runs.
    _dispose_rig();
    m_instance = Rig::spSkeleton_create(data->get_skeleton_data());
    m_state = Rig::spAnimationState_create(data->get_state_data());
    // The listener is a plain static function, so rendererObject carries the component back to it.
    // The state therefore has to be disposed before this object goes away, which the destructor
    // does.
    m_state->listener = &Skeleton::_on_animation_event;
    m_state->rendererObject = this;
    m_data = data;
    const Rig::spSkeletonData& bounds = *data->get_skeleton_data();
    // The smaller ratio fits the larger side. Bounds of 50 x 20 give min(0.2, 0.5) = 0.2, so the
    // width becomes 10 runtime units and, times 0.1, 1 object unit. A single side of 0 gives
    // infinity for that ratio only, and the other side decides.
    float scale = std::min(FITTED_SIZE / bounds.width, FITTED_SIZE / bounds.height);
    if (!std::isfinite(scale) || scale <= 0.0f) {
        // Bounds of 0 (or less) would scale to infinity and make every vertex NaN.
        LOG_WARNING("Skeleton \"", data->get_name(), "\" has no bounds (", bounds.width, " x ", bounds.height,
                    "): drawn at scale 1");
        scale = 1.0f;
    }
    m_instance->scaleX = m_flipX ? -scale : scale;
    m_instance->scaleY = m_flipY ? -scale : scale;
    m_meshesDirty = true;
}

// Negates the scale instead of assigning it, so the early return is essential: repeating the same
// flip would otherwise mirror back. Without an instance only the flag changes, and
// set_skeleton_data applies it later.
void Skeleton::flip_x(bool flip) {
    if (flip == m_flipX) {
        return;
    }
    if (m_instance) {
        m_instance->scaleX = -m_instance->scaleX;
    }
    m_flipX = flip;
}

void Skeleton::flip_y(bool flip) {
    if (flip == m_flipY) {
        return;
    }
    if (m_instance) {
        m_instance->scaleY = -m_instance->scaleY;
    }
    m_flipY = flip;
}

// `call` is only the label put in the log. m_data needs no test of its own, because
// set_skeleton_data sets it whenever it creates a state.
bool Skeleton::_can_play(const std::string& name, const char* call) const {
    if (!m_state) {
        LOG_WARNING(call, ": skeleton \"", m_skeletonName, "\" has no loaded data to play \"", name, "\"");
        return false;
    }
    if (!Rig::spSkeletonData_findAnimation(m_data->get_skeleton_data(), name)) {
        LOG_WARNING(call, ": skeleton \"", m_skeletonName, "\" has no animation \"", name, "\"");
        return false;
    }
    return true;
}

Rig::spTrackEntry* Skeleton::set_animation(const std::string& name, int track, bool loop, float mix) {
    // The name is checked first, so an unknown animation leaves the track as it was. The empty
    // animation then goes on the track, to be followed by the requested one.
    if (!_can_play(name, "setAnim") || !Rig::spAnimationState_setEmptyAnimation(m_state, track, mix)) {
        return nullptr;
    }
    Rig::spTrackEntry* entry = Rig::spAnimationState_setAnimationByName(m_state, track, name.c_str(), loop ? 1 : 0);
    // Set after creation, so the caller's mix replaces the duration the entry was given from the
    // data's defaults.
    entry->mixDuration = mix;
    return entry;
}

// Queues behind what the track already holds, where set_animation replaces it; the mix time is
// left to the data's defaults.
Rig::spTrackEntry* Skeleton::transition_animation(const std::string& name, int track, bool loop, float delay) {
    if (!_can_play(name, "transitionAnim")) {
        return nullptr;
    }
    return Rig::spAnimationState_addAnimationByName(m_state, track, name.c_str(), loop ? 1 : 0, delay);
}

Rig::spTrackEntry* Skeleton::add_empty(int track, float mix, float delay) {
    // No animation name is involved, so only the state is checked rather than calling _can_play.
    if (!m_state) {
        LOG_WARNING("addEmpty: skeleton \"", m_skeletonName, "\" has no loaded data");
        return nullptr;
    }
    return Rig::spAnimationState_addEmptyAnimation(m_state, track, mix, delay);
}

void Skeleton::stop(int track) {
    if (!m_state) {
        LOG_WARNING("stop: skeleton \"", m_skeletonName, "\" has no loaded data");
        return;
    }
    Rig::spAnimationState_clearTrack(m_state, track);
}

void Skeleton::_on_animation_event(Rig::spAnimationState* state, Rig::spEventType type, Rig::spTrackEntry* entry,
                                   Rig::spEvent* event) {
    auto* self = static_cast<Skeleton*>(state->rendererObject);
    // An end event reaches both delegates: first the one that receives just the name, then the
    // general one with the full event.
    if (type == Rig::SP_ANIMATION_END) {
        self->m_animationEnd.dispatch(entry->animation->name);
    }
    self->m_events.dispatch(state, type, entry, event);
}
