/*
 * Derives a collider's world-space shape from its settings and the sibling Transform on each
 * request, and enters or leaves the space's CollisionWorld as the collider is enabled or disabled.
 * During a pass the world calls back through _add_collision, which stores the contact and then
 * tells the listeners. The Transform and the weak self link are caches that link renews and the
 * getters fill on first use. Without a Transform the geometry falls back to the unscaled settings
 * around the origin.
 */
#include "Physics/Collider.h"

#include "Core/JsonReader.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Space.h"
#include "Physics/CollisionWorld.h"
#include "Physics/PhysicsDebugDraw.h"

#include <limits>
#include <utility>

namespace {
const bool s_groupRegistered = register_component_group<Collider>("Collider");
const glm::vec3 OUTLINE_COLOUR(1.0f, 0.0f, 0.0f);

enum class Read { ABSENT, BAD, OK };

// "[x, y]": an absent key or another type is skipped quietly; an array that is no pair of floats is bad.
Read read_vec2(const rapidjson::Value& value, const char* key, glm::vec2& target) {
    const auto member = value.FindMember(key);
    if (member == value.MemberEnd() || !member->value.IsArray()) {
        return Read::ABSENT;
    }
    const auto& array = member->value;
    // Parsing goes into a local first, so a pair whose second element fails leaves both components
    // of the target as they were. Elements past the second are ignored.
    glm::vec2 read;
    if (array.Size() < 2 || !json_to_float(array[0], read.x) || !json_to_float(array[1], read.y)) {
        return Read::BAD;
    }
    target = read;
    return Read::OK;
}

bool read_flag(const rapidjson::Value& value, const char* key, bool& target) {
    const auto member = value.FindMember(key);
    if (member == value.MemberEnd() || !member->value.IsBool()) {
        return false;
    }
    target = member->value.GetBool();
    return true;
}
}   // namespace

Collider::Collider(glm::vec2 scale, glm::vec2 offset) : m_offset(offset), m_scale(scale) {}

// The caches and the world link keep their member defaults, so a copy starts outside every world
// and finds its own siblings instead of the source's.
Collider::Collider(const Collider& other)
    : DependentComponentGroup<Collider, Transform>(other), m_offset(other.m_offset), m_scale(other.m_scale),
      m_ghost(other.m_ghost), m_oneWay(other.m_oneWay), m_collisionLayer(other.m_collisionLayer) {}

Collider::~Collider() {
    // Normally disabled (and out of its world) long before; a collider destroyed while listed must not stay
    // behind as a dangling entry.
    if (m_world) {
        m_world->remove(*this);
    }
}

void Collider::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        return;
    }
    for (const auto& [key, target] : {std::pair{"Scale", &m_scale}, std::pair{"Offset", &m_offset}}) {
        if (read_vec2(value, key, *target) == Read::BAD) {
            LOG_WARNING("Invalid/No value for '", key, "' on object: '", _owner_name(), "'");
        }
    }
    const auto layer = value.FindMember("CollisionLayer");
    if (layer != value.MemberEnd() && layer->value.IsInt()) {
        m_collisionLayer = layer->value.GetInt();
    }
    for (const auto& [key, target] : {std::pair{"Ghost", &m_ghost}, std::pair{"OneWay", &m_oneWay}}) {
        // Unlike the vectors, a flag also warns when its key is absent.
        if (!read_flag(value, key, *target)) {
            LOG_WARNING("Invalid/No value for '", key, "' on object: '", _owner_name(), "'");
        }
    }
}

void Collider::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    if (!value.IsObject()) {
        value.SetObject();
    }
    const auto pair = [&allocator](glm::vec2 v) {
        rapidjson::Value array(rapidjson::kArrayType);
        array.PushBack(v.x, allocator).PushBack(v.y, allocator);
        return array;
    };
    // AddMember appends without looking for an existing key, so these five names must not be in
    // the value yet.
    value.AddMember("Scale", pair(m_scale), allocator);
    value.AddMember("Offset", pair(m_offset), allocator);
    value.AddMember("CollisionLayer", m_collisionLayer, allocator);
    value.AddMember("Ghost", m_ghost, allocator);
    value.AddMember("OneWay", m_oneWay, allocator);
}

void Collider::link() {
    // Both caches must go before the lookups: get_transform searches only while its pointer is
    // null, and get_weak only while its link is expired.
    m_transform = nullptr;
    m_self.reset();
    get_transform();
    get_weak();
}

void Collider::on_enable() {
    const Object* owner = get_owner();
    if (owner && owner->get_space()) {
        if (!get_transform()) {
            LOG_WARNING("Collider of object '", owner->get_name(),
                        "' has no Transform: it takes no part in collisions until it has one");
        }
        // Added even without a Transform: the world lists it but leaves it out of the tree, and
        // each rebuild checks again.
        get_collision_world(*owner->get_space()).add(*this);
    }
}

void Collider::on_disable() {
    if (m_world) {
        m_world->remove(*this);
    }
    m_collisions.clear();
}

void Collider::draw() {
    if (is_debug_view_on(PhysicsDebugView::COLLIDERS)) {
        debug_draw();
    }
}

void Collider::debug_draw() const {
    const Aabb bounds = get_bounds();
    queue_debug_rect(glm::vec3(bounds.get_centre(), get_world_z()), bounds.get_size(), OUTLINE_COLOUR);
}

Aabb Collider::get_bounds() const {
    return Aabb::from_centre(get_centre(), get_calculated_size() * 0.5f);
}

Aabb Collider::get_reach(const Aabb&) const {
    // Touches every finite area, so the world's reach test never drops a pair with such a shape.
    constexpr float FAR = std::numeric_limits<float>::max();
    return {glm::vec2(-FAR), glm::vec2(FAR)};
}

void Collider::find_tiles(const Aabb&, std::vector<size_t>& out) const {
    // Overwrites whatever out held; three tiles give 0, 1, 2, and a shape without tiles gives an
    // empty list.
    out.resize(get_tile_objects().size());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = i;
    }
}

glm::vec2 Collider::get_calculated_size() const {
    const Transform* transform = get_transform();
    // Per axis: scale (2, 1) under world scale (3, 3) gives (6, 3).
    return transform ? m_scale * transform->get_world_scale() : m_scale;
}

glm::vec2 Collider::get_scaled_offset() const {
    const Transform* transform = get_transform();
    return transform ? m_offset * transform->get_world_scale() : m_offset;
}

glm::vec2 Collider::get_centre() const {
    const Transform* transform = get_transform();
    // The offset is scaled but not rotated, so a turned object spins the box around this centre
    // while the centre itself stays put.
    return transform ? glm::vec2(transform->get_world_position()) + get_scaled_offset() : m_offset;
}

float Collider::get_world_z() const {
    const Transform* transform = get_transform();
    return transform ? transform->get_world_position().z : 0.0f;
}

BoxShape Collider::get_box() const {
    const Transform* transform = get_transform();
    return {get_centre(), get_calculated_size(), transform ? transform->get_world_rotation() : 0.0f};
}

void Collider::set_collision_layer(int layer) {
    m_collisionLayer = layer;
    if (m_world) {
        // The world tests pairs against its own copy of the layer, which would otherwise stay old
        // until the next rebuild.
        m_world->layer_changed(*this);
    }
}

Transform* Collider::get_transform() const {
    const Object* owner = get_owner();
    if (!owner) {
        return nullptr;   // disowned: the cached sibling may be gone
    }
    if (!m_transform) {
        m_transform = owner->get_component<Transform>();
    }
    return m_transform;
}

bool Collider::is_colliding_with(const std::string& name) const {
    for (const CollisionData& record : m_collisions) {
        const std::shared_ptr<Collider> other = record.get_other();
        if (other && other->get_owner() && other->get_owner()->get_name() == name) {
            return true;
        }
    }
    return false;
}

std::weak_ptr<Collider> Collider::get_weak() const {
    const Object* owner = get_owner();
    if (m_self.expired() && owner) {
        for (const auto& [id, component] : owner->get_components()) {
            // Matching by address finds the shared pointer the object holds; casting it shares
            // that ownership count, where a new shared_ptr made from this would start a second
            // one.
            if (component.get() == this) {
                m_self = std::static_pointer_cast<Collider>(component);
                break;
            }
        }
    }
    return m_self;
}

void Collider::_add_collision(CollisionData record) {
    if (m_onCollision.empty()) {
        m_collisions.push_back(std::move(record));
        return;
    }
    // Stored before the dispatch, so a listener that asks is_colliding already sees this contact.
    m_collisions.push_back(record);
    // The listeners get their own copy: one of them may disable this collider and clear the list.
    m_onCollision.dispatch(record);
}

std::string Collider::_owner_name() const {
    return get_owner() ? get_owner()->get_name() : std::string();
}
