/*
 * Poses a skeleton for a moment in an animation. spAnimation_apply wraps or clamps the time and
 * runs the timelines in their stored order; the posing ones find their key through _frame and
 * overwrite bone, slot or draw order values, while the event timeline only appends to the caller's
 * list. Bone poses are computed from the setup data each time, so applying the same time twice
 * does not accumulate. The lookups at the end return non-owning pointers, or null when nothing
 * matches.
 */
#include "Rig/RigAnimation.h"

#include "Rig/RigSkeleton.h"

#include <algorithm>
#include <cmath>

namespace Rig {

float spCurve::value(float percent) const {
    switch (kind) {
    case LINEAR:
        return percent;
    case STEPPED:
        return 0.0f;
    case BEZIER:
        break;
    }
    // x(t) rises from 0 to 1 for control x within [0, 1]: find t for the percent by bisection, then y(t).
    const auto bezier = [](float t, float p1, float p2) {
        const float u = 1.0f - t;
        return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
    };
    float low = 0.0f;
    float high = 1.0f;
    // A fixed 32 halvings shrink the interval below what a float can resolve near 1, so no
    // convergence test is needed.
    for (int i = 0; i < 32; ++i) {
        const float mid = 0.5f * (low + high);
        (bezier(mid, cx1, cx2) < percent ? low : high) = mid;
    }
    return bezier(0.5f * (low + high), cy1, cy2);
}

int spKeyedTimeline::_frame(float time, float& percent) const {
    percent = 0.0f;
    if (m_times.empty() || time < m_times.front()) {
        return -1;
    }
    // upper_bound finds the first key later than the time, and the one before it is current; of
    // keys with equal times, the last wins. With times 0, 1 and 3, time 2 gives frame 1 and a
    // plain fraction of 0.5.
    const int frame = static_cast<int>(std::upper_bound(m_times.begin(), m_times.end(), time) - m_times.begin()) - 1;
    // The last key has no way onward: percent stays 0 and its curve is not read.
    if (frame + 1 < static_cast<int>(m_times.size())) {
        const float span = m_times[frame + 1] - m_times[frame];
        percent = m_curves[frame].value(span > 0.0f ? (time - m_times[frame]) / span : 0.0f);
    }
    return frame;
}

void spBoneTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<spEvent>*) const {
    float percent = 0.0f;
    const int frame = _frame(time, percent);
    // Before the first key the bone keeps whatever pose it has.
    if (frame < 0) {
        return;
    }
    spBone& bone = *skeleton.bones[m_boneIndex];
    const spBoneData& setup = *bone.data;
    const bool last = frame + 1 == static_cast<int>(m_times.size());
    if (m_kind == ROTATE) {
        float angle = m_values[frame];
        if (!last) {
            float delta = m_values[frame + 1] - angle;
            // From 170 to -170 the raw delta is -340; one full turn is taken off, leaving 20, so
            // halfway the angle is 180 and not 0.
            delta -= 360.0f * std::round(delta / 360.0f);   // the short way round
            angle += delta * percent;
        }
        bone.rotation = setup.rotation + angle;
        return;
    }
    // Two values per key: key 1 sits at indices 2 and 3, and the key after it at 4 and 5.
    float x = m_values[2 * frame];
    float y = m_values[2 * frame + 1];
    if (!last) {
        x += (m_values[2 * frame + 2] - x) * percent;
        y += (m_values[2 * frame + 3] - y) * percent;
    }
    switch (m_kind) {
    case TRANSLATE:
        bone.x = setup.x + x;
        bone.y = setup.y + y;
        break;
    case SCALE:
        // Scale keys are factors: 1 keeps the setup scale, and 1.5 on a setup of 2 gives 3.
        bone.scaleX = setup.scaleX * x;
        bone.scaleY = setup.scaleY * y;
        break;
    case SHEAR:
        bone.shearX = setup.shearX + x;
        bone.shearY = setup.shearY + y;
        break;
    case ROTATE:
        break;
    }
}

// Restores only the channel this timeline keys, so other kinds on the same bone are left
// untouched.
void spBoneTimeline::setup(spSkeleton& skeleton) const {
    spBone& bone = *skeleton.bones[m_boneIndex];
    const spBoneData& data = *bone.data;
    switch (m_kind) {
    case ROTATE:
        bone.rotation = data.rotation;
        break;
    case TRANSLATE:
        bone.x = data.x;
        bone.y = data.y;
        break;
    case SCALE:
        bone.scaleX = data.scaleX;
        bone.scaleY = data.scaleY;
        break;
    case SHEAR:
        bone.shearX = data.shearX;
        bone.shearY = data.shearY;
        break;
    }
}

void spColorTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<spEvent>*) const {
    float percent = 0.0f;
    const int frame = _frame(time, percent);
    if (frame < 0) {
        return;
    }
    spColor color = m_colors[frame];
    if (frame + 1 < static_cast<int>(m_colors.size())) {
        const spColor& next = m_colors[frame + 1];
        color = {color.r + (next.r - color.r) * percent, color.g + (next.g - color.g) * percent,
                 color.b + (next.b - color.b) * percent, color.a + (next.a - color.a) * percent};
    }
    // The keyed colour replaces the slot's colour outright; the setup colour is not mixed in.
    skeleton.slots[m_slotIndex]->color = color;
}

void spColorTimeline::setup(spSkeleton& skeleton) const {
    spSlot& slot = *skeleton.slots[m_slotIndex];
    slot.color = slot.data->color;
}

void spAttachmentTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<spEvent>*) const {
    float percent = 0.0f;
    const int frame = _frame(time, percent);
    if (frame < 0) {
        return;
    }
    // Names cannot be blended, so percent goes unused and the attachment switches at the key
    // itself.
    const std::string& name = m_names[frame];
    skeleton.slots[m_slotIndex]->attachment =
        name.empty() ? nullptr : spSkeleton_getAttachment(&skeleton, m_slotIndex, name);
}

void spAttachmentTimeline::setup(spSkeleton& skeleton) const {
    spSlot& slot = *skeleton.slots[m_slotIndex];
    slot.attachment = slot.data->attachmentName.empty()
                          ? nullptr
                          : spSkeleton_getAttachment(&skeleton, m_slotIndex, slot.data->attachmentName);
}

void spDrawOrderTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<spEvent>*) const {
    float percent = 0.0f;
    const int frame = _frame(time, percent);
    if (frame < 0) {
        return;
    }
    if (m_orders[frame].empty()) {
        setup(skeleton);
        return;
    }
    // The position in the list is the drawing position and the value is the slot: {2, 0, 1} draws
    // slot 2 first. Entries are assigned in place, so drawOrder must already be at least as long
    // as the list.
    for (size_t i = 0; i < m_orders[frame].size(); ++i) {
        skeleton.drawOrder[i] = skeleton.slots[m_orders[frame][i]].get();
    }
}

void spDrawOrderTimeline::setup(spSkeleton& skeleton) const {
    for (size_t i = 0; i < skeleton.slots.size(); ++i) {
        skeleton.drawOrder[i] = skeleton.slots[i].get();
    }
}

void spEventTimeline::apply(spSkeleton&, float lastTime, float time, std::vector<spEvent>* events) const {
    if (!events) {
        return;
    }
    for (size_t i = 0; i < m_times.size(); ++i) {
        // Open at lastTime and closed at time, so consecutive calls fire a key once: from 0.5 to
        // 1.0, a key at 1.0 fires and one at 0.5 does not.
        if (m_times[i] > lastTime && m_times[i] <= time) {
            events->push_back(m_events[i]);
        }
    }
}

void spAnimation_apply(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time, bool loop,
                       std::vector<spEvent>* events) {
    const float duration = animation->duration;
    bool wrapped = false;
    if (loop && duration > 0.0f) {
        // With duration 2, going from 1.5 to 2.5 crosses the end: the floors are 0 and 1, and the
        // times become 1.5 and 0.5. A negative lastTime means no earlier position, so it neither
        // wraps nor is reduced.
        wrapped = lastTime >= 0.0f && std::floor(time / duration) > std::floor(lastTime / duration);
        time = std::fmod(time, duration);
        if (lastTime >= 0.0f) {
            lastTime = std::fmod(lastTime, duration);
        }
    } else if (duration >= 0.0f) {
        time = std::min(time, duration);
    }
    for (const std::unique_ptr<spTimeline>& timeline : animation->timelines) {
        if (wrapped) {
            // Across the loop's end: what fires after lastTime up to the end, then from the start.
            timeline->apply(*skeleton, lastTime, duration, events);
            // Starting from -1 lets a key at time 0 fire. This call must come second, so that its
            // pose replaces the one from the loop's end.
            timeline->apply(*skeleton, -1.0f, time, events);
        } else {
            timeline->apply(*skeleton, lastTime, time, events);
        }
    }
}

const spAttachment* spSkin_getAttachment(const spSkin* skin, int slotIndex, const std::string& name) {
    if (!skin) {
        return nullptr;
    }
    // Keyed by slot and name together, so one name can stand for different attachments in
    // different slots.
    const auto it = skin->attachments.find({slotIndex, name});
    return it == skin->attachments.end() ? nullptr : it->second.get();
}

// A linear search; the first of several equal names wins. The data keeps ownership of the result.
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* data, const std::string& name) {
    for (const std::unique_ptr<spAnimation>& animation : data->animations) {
        if (animation->name == name) {
            return animation.get();
        }
    }
    return nullptr;
}

const spBoneData* spSkeletonData_findBone(const spSkeletonData* data, const std::string& name) {
    for (const std::unique_ptr<spBoneData>& bone : data->bones) {
        if (bone->name == name) {
            return bone.get();
        }
    }
    return nullptr;
}

const spSlotData* spSkeletonData_findSlot(const spSkeletonData* data, const std::string& name) {
    for (const std::unique_ptr<spSlotData>& slot : data->slots) {
        if (slot->name == name) {
            return slot.get();
        }
    }
    return nullptr;
}

// Also frees the animations, bones and slots the data owns, so pointers from the find functions
// end here.
void spSkeletonData_dispose(spSkeletonData* data) { delete data; }

} // namespace Rig
