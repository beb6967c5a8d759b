#include "Rig/RigAnimationState.h"

#include "Rig/RigLog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Rig {
namespace {

constexpr int MAX_COMPLETIONS = 64;   // per apply: a huge step must not flood the queue

struct BoneLocal {
    float x, y, rotation, scaleX, scaleY, shearX, shearY;
};
struct SlotState {
    spColor color;
    const spAttachment* attachment;
};
struct Pose {
    std::vector<BoneLocal> bones;
    std::vector<SlotState> slots;
    std::vector<spSlot*> drawOrder;
};

Pose snapshot(const spSkeleton& skeleton) {
    Pose pose;
    pose.bones.reserve(skeleton.bones.size());
    for (const std::unique_ptr<spBone>& b : skeleton.bones) {
        pose.bones.push_back({b->x, b->y, b->rotation, b->scaleX, b->scaleY, b->shearX, b->shearY});
    }
    pose.slots.reserve(skeleton.slots.size());
    for (const std::unique_ptr<spSlot>& s : skeleton.slots) {
        pose.slots.push_back({s->color, s->attachment});
    }
    pose.drawOrder = skeleton.drawOrder;
    return pose;
}

void restore(spSkeleton& skeleton, const Pose& pose) {
    for (size_t i = 0; i < pose.bones.size(); ++i) {
        spBone& b = *skeleton.bones[i];
        const BoneLocal& l = pose.bones[i];
        b.x = l.x, b.y = l.y, b.rotation = l.rotation, b.scaleX = l.scaleX, b.scaleY = l.scaleY;
        b.shearX = l.shearX, b.shearY = l.shearY;
    }
    for (size_t i = 0; i < pose.slots.size(); ++i) {
        skeleton.slots[i]->color = pose.slots[i].color;
        skeleton.slots[i]->attachment = pose.slots[i].attachment;
    }
    skeleton.drawOrder = pose.drawOrder;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float lerp_angle(float a, float b, float t) {
    float delta = b - a;
    delta -= 360.0f * std::round(delta / 360.0f);
    return a + delta * t;
}

// `from` fades into `to` by `t`; a discrete value (attachment, draw order) is the incoming one's when it keys
// it (differs from `base`) or the mix is over, else the outgoing one's.
Pose blend(const Pose& base, const Pose& from, const Pose& to, float t) {
    Pose out = to;
    for (size_t i = 0; i < to.bones.size(); ++i) {
        const BoneLocal& a = from.bones[i];
        const BoneLocal& b = to.bones[i];
        out.bones[i] = {lerp(a.x, b.x, t),           lerp(a.y, b.y, t),           lerp_angle(a.rotation, b.rotation, t),
                        lerp(a.scaleX, b.scaleX, t), lerp(a.scaleY, b.scaleY, t), lerp(a.shearX, b.shearX, t),
                        lerp(a.shearY, b.shearY, t)};
    }
    for (size_t i = 0; i < to.slots.size(); ++i) {
        const spColor& a = from.slots[i].color;
        const spColor& b = to.slots[i].color;
        out.slots[i].color = {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
        const bool keyed = to.slots[i].attachment != base.slots[i].attachment;
        out.slots[i].attachment = keyed || t >= 1.0f ? to.slots[i].attachment : from.slots[i].attachment;
    }
    const bool keyed = to.drawOrder != base.drawOrder;
    out.drawOrder = keyed || t >= 1.0f ? to.drawOrder : from.drawOrder;
    return out;
}

const spAnimation& empty_animation() {
    static const spAnimation animation = [] {
        spAnimation empty;
        empty.name = "<empty>";
        return empty;
    }();
    return animation;
}

bool valid_track(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= SP_MAX_TRACKS) {
        RIG_LOG(LEVEL_WARNING, "Animation track ", trackIndex, " refused: tracks run from 0 to ", SP_MAX_TRACKS - 1);
        return false;
    }
    return true;
}

// What a listener raises while events are delivered waits for the next update.
void queue(spAnimationState& state, spEventType type, spTrackEntry* entry, const spEvent& event = {}) {
    (state.draining ? state.deferred : state.queue).push_back({type, entry, event});
}

// The entry will never be applied again: END, then DISPOSE.
void queue_end(spAnimationState& state, spTrackEntry* entry) {
    if (entry->ended) {
        return;
    }
    entry->ended = true;
    queue(state, SP_ANIMATION_END, entry);
    queue(state, SP_ANIMATION_DISPOSE, entry);
}

// Entries queued to follow `entry` never start: DISPOSE only.
void dispose_next(spAnimationState& state, spTrackEntry* entry) {
    for (spTrackEntry* next = entry->next; next;) {
        spTrackEntry* after = next->next;
        next->ended = true;
        queue(state, SP_ANIMATION_DISPOSE, next);
        next = after;
    }
    entry->next = nullptr;
}

// Delivers what is queued (at the end of an update, first what listeners raised before); disposed entries are
// freed once all are delivered.
void drain(spAnimationState& state, bool update) {
    std::vector<spAnimationState::Queued> batch;
    if (update) {
        batch.swap(state.deferred);
    }
    batch.insert(batch.end(), state.queue.begin(), state.queue.end());
    state.queue.clear();
    state.draining = true;
    for (spAnimationState::Queued& queued : batch) {
        if (state.listener) {
            state.listener(&state, queued.type, queued.entry,
                           queued.type == SP_ANIMATION_EVENT ? &queued.event : nullptr);
        }
    }
    state.draining = false;
    for (const spAnimationState::Queued& queued : batch) {
        if (queued.type == SP_ANIMATION_DISPOSE) {
            state.entries.erase(queued.entry);
        }
    }
}

spTrackEntry* new_entry(spAnimationState& state, int trackIndex, const spAnimation* animation, bool loop,
                        const spTrackEntry* last) {
    auto entry = std::make_shared<spTrackEntry>();
    entry->animation = animation;
    entry->trackIndex = trackIndex;
    entry->loop = loop;
    entry->trackEnd = FLT_MAX;
    entry->mixDuration = last ? spAnimationStateData_getMix(state.data, last->animation, animation) : 0.0f;
    spTrackEntry* raw = entry.get();
    state.entries[raw] = std::move(entry);
    return raw;
}

void set_current(spAnimationState& state, int trackIndex, spTrackEntry* entry, bool interrupt) {
    spTrackEntry* from = state.tracks[trackIndex];
    state.tracks[trackIndex] = entry;
    if (from) {
        if (interrupt) {
            queue(state, SP_ANIMATION_INTERRUPT, from);
        }
        entry->mixingFrom = from;
        from->mixingTo = entry;
        entry->mixTime = 0.0f;
    }
    queue(state, SP_ANIMATION_START, entry);
}

// The delay of an entry queued after `last` when it asked for `delay` <= 0: the end of `last` (its next loop
// end when looping) minus the mix, plus the delay.
float follow_delay(const spTrackEntry& last, float mix, float delay) {
    const float duration = last.animation->duration;
    if (duration == 0.0f) {
        return last.trackTime;
    }
    const float end = last.loop ? duration * (1.0f + std::floor(last.trackTime / duration))
                                : std::max(duration, last.trackTime);
    return end - mix + delay;
}

spTrackEntry* add(spAnimationState& state, int trackIndex, const spAnimation* animation, bool loop, float delay,
                  const float* mix) {
    if (!valid_track(trackIndex) || !animation) {
        return nullptr;
    }
    spTrackEntry* last = state.tracks[trackIndex];
    while (last && last->next) {
        last = last->next;
    }
    spTrackEntry* entry = new_entry(state, trackIndex, animation, loop, last);
    if (mix) {
        entry->mixDuration = *mix;
    }
    if (!last) {
        set_current(state, trackIndex, entry, true);
    } else {
        last->next = entry;
        if (delay <= 0.0f) {
            delay = follow_delay(*last, entry->mixDuration, delay);
        }
    }
    entry->delay = std::max(delay, 0.0f);
    return entry;
}

// Advances what `to` fades out from; an entry whose mix is over is ended and unlinked.
void update_mixing_from(spAnimationState& state, spTrackEntry* to, float delta) {
    spTrackEntry* from = to->mixingFrom;
    if (!from) {
        return;
    }
    update_mixing_from(state, from, delta);
    if (to->mixTime > 0.0f && to->mixTime >= to->mixDuration) {
        to->mixingFrom = from->mixingFrom;
        if (from->mixingFrom) {
            from->mixingFrom->mixingTo = to;
        }
        from->mixingFrom = nullptr;
        from->mixingTo = nullptr;
        queue_end(state, from);
        return;
    }
    from->trackTime += delta * from->timeScale;
    to->mixTime += delta;
}

float mix_alpha(const spTrackEntry& entry) {
    return entry.mixDuration > 0.0f ? std::min(1.0f, entry.mixTime / entry.mixDuration) : 1.0f;
}

// Loop ends (or the end) passed since the entry was last applied.
int completions(const spTrackEntry& entry) {
    const float duration = entry.animation->duration;
    if (duration <= 0.0f) {
        return 0;
    }
    const float last = std::max(entry.trackLast, 0.0f);
    if (entry.loop) {
        const double loops = std::floor(entry.trackTime / duration) - std::floor(last / duration);
        return static_cast<int>(std::clamp(loops, 0.0, double(MAX_COMPLETIONS)));
    }
    return entry.trackLast < duration && entry.trackTime >= duration ? 1 : 0;
}

// The entry's events in time order, with COMPLETE where its loop ended.
void queue_events(spAnimationState& state, spTrackEntry* entry, const std::vector<spEvent>& fired) {
    const int complete = completions(*entry);
    const float duration = entry->animation->duration;
    const float wrappedLast =
        entry->loop && duration > 0.0f && entry->trackLast >= 0.0f ? std::fmod(entry->trackLast, duration) : -1.0f;
    // Before a loop's end fire the keys after where it was; without a wrap every key is before it.
    const auto beforeEnd = [&](const spEvent& e) { return !entry->loop || complete == 0 || e.time > wrappedLast; };
    for (const spEvent& event : fired) {
        if (beforeEnd(event)) {
            queue(state, SP_ANIMATION_EVENT, entry, event);
        }
    }
    for (int i = 0; i < complete; ++i) {
        queue(state, SP_ANIMATION_COMPLETE, entry);
    }
    for (const spEvent& event : fired) {
        if (!beforeEnd(event)) {
            queue(state, SP_ANIMATION_EVENT, entry, event);
        }
    }
}

// The pose the entry (cross-fading from what it mixes from) gives over `base`.
Pose pose_of(spAnimationState& state, spTrackEntry* entry, spSkeleton& skeleton, const Pose& base, bool current) {
    Pose from;
    if (entry->mixingFrom) {
        from = pose_of(state, entry->mixingFrom, skeleton, base, false);
    }
    restore(skeleton, base);
    std::vector<spEvent> fired;
    spAnimation_apply(entry->animation, &skeleton, entry->trackLast, entry->trackTime, entry->loop,
                      current ? &fired : nullptr);
    if (current) {
        queue_events(state, entry, fired);
    }
    entry->trackLast = entry->trackTime;
    entry->applied = true;
    if (!entry->mixingFrom) {
        return snapshot(skeleton);
    }
    return blend(base, from, snapshot(skeleton), mix_alpha(*entry));
}

// The lowest track starts what its entries key from the setup pose.
void reset_keyed(const spTrackEntry* entry, spSkeleton& skeleton) {
    for (; entry; entry = entry->mixingFrom) {
        for (const std::unique_ptr<spTimeline>& timeline : entry->animation->timelines) {
            timeline->setup(skeleton);
        }
    }
}

} // namespace

spAnimationStateData* spAnimationStateData_create(const spSkeletonData* skeletonData) {
    auto* data = new spAnimationStateData;
    data->skeletonData = skeletonData;
    return data;
}

void spAnimationStateData_dispose(spAnimationStateData* data) { delete data; }

void spAnimationStateData_setMixByName(spAnimationStateData* data, const std::string& from, const std::string& to,
                                       float duration) {
    const spAnimation* a = spSkeletonData_findAnimation(data->skeletonData, from);
    const spAnimation* b = spSkeletonData_findAnimation(data->skeletonData, to);
    if (a && b) {
        data->mixes[{a, b}] = duration;
    }
}

float spAnimationStateData_getMix(const spAnimationStateData* data, const spAnimation* from, const spAnimation* to) {
    const auto it = data->mixes.find({from, to});
    return it == data->mixes.end() ? data->defaultMix : it->second;
}

const spAnimation* spAnimationState_emptyAnimation() { return &empty_animation(); }

spAnimationState* spAnimationState_create(const spAnimationStateData* data) {
    if (!data) {
        return nullptr;
    }
    auto* state = new spAnimationState;
    state->data = data;
    state->tracks.assign(SP_MAX_TRACKS, nullptr);
    return state;
}

void spAnimationState_dispose(spAnimationState* state) { delete state; }

void spAnimationState_update(spAnimationState* state, float delta) {
    delta *= state->timeScale;
    for (int i = 0; i < SP_MAX_TRACKS; ++i) {
        spTrackEntry* entry = state->tracks[i];
        if (!entry) {
            continue;
        }
        float step = delta * entry->timeScale;
        if (entry->delay > 0.0f) {
            entry->delay -= step;
            if (entry->delay > 0.0f) {
                continue;
            }
            step = -entry->delay;
            entry->delay = 0.0f;
        }
        if (spTrackEntry* next = entry->next) {
            // A follower's delay runs on its predecessor's track time.
            const float reach = entry->trackTime + step - next->delay;
            if (reach >= 0.0f) {
                next->delay = 0.0f;
                next->trackTime = reach * next->timeScale;
                entry->trackTime += step;
                entry->next = nullptr;
                set_current(*state, i, next, true);
                next->mixTime = reach;
                continue;
            }
        } else if (!entry->mixingFrom && entry->trackLast >= entry->trackEnd) {
            // An empty animation done mixing in: the track empties.
            state->tracks[i] = nullptr;
            queue_end(*state, entry);
            continue;
        }
        update_mixing_from(*state, entry, delta);
        entry->trackTime += step;
    }
    drain(*state, true);
}

void spAnimationState_apply(spAnimationState* state, spSkeleton* skeleton) {
    bool lowest = true;
    for (spTrackEntry* entry : state->tracks) {
        if (!entry || entry->delay > 0.0f) {
            continue;
        }
        if (lowest) {
            reset_keyed(entry, *skeleton);
            lowest = false;
        }
        const Pose base = snapshot(*skeleton);
        restore(*skeleton, pose_of(*state, entry, *skeleton, base, true));
    }
    drain(*state, false);
}

void spAnimationState_clearTrack(spAnimationState* state, int trackIndex) {
    if (!valid_track(trackIndex)) {
        return;
    }
    spTrackEntry* entry = state->tracks[trackIndex];
    if (!entry) {
        return;
    }
    dispose_next(*state, entry);
    queue_end(*state, entry);
    for (spTrackEntry* from = entry->mixingFrom; from;) {
        spTrackEntry* further = from->mixingFrom;
        from->mixingFrom = nullptr;
        from->mixingTo = nullptr;
        queue_end(*state, from);
        from = further;
    }
    entry->mixingFrom = nullptr;
    state->tracks[trackIndex] = nullptr;
}

void spAnimationState_clearTracks(spAnimationState* state) {
    for (int i = 0; i < SP_MAX_TRACKS; ++i) {
        spAnimationState_clearTrack(state, i);
    }
}

spTrackEntry* spAnimationState_setAnimation(spAnimationState* state, int trackIndex, const spAnimation* animation,
                                            int loop) {
    if (!valid_track(trackIndex) || !animation) {
        return nullptr;
    }
    bool interrupt = true;
    spTrackEntry* current = state->tracks[trackIndex];
    if (current) {
        dispose_next(*state, current);
        if (!current->applied) {
            // Never shown: replaced outright, and what it was fading from fades on under the new one.
            spTrackEntry* from = current->mixingFrom;
            current->mixingFrom = nullptr;
            if (from) {
                from->mixingTo = nullptr;
            }
            state->tracks[trackIndex] = from;
            queue(*state, SP_ANIMATION_INTERRUPT, current);
            queue_end(*state, current);
            current = from;
            interrupt = false;
        }
    }
    spTrackEntry* entry = new_entry(*state, trackIndex, animation, loop != 0, current);
    set_current(*state, trackIndex, entry, interrupt);
    return entry;
}

spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* state, int trackIndex, const char* name, int loop) {
    const spAnimation* animation = name ? spSkeletonData_findAnimation(state->data->skeletonData, name) : nullptr;
    return animation ? spAnimationState_setAnimation(state, trackIndex, animation, loop) : nullptr;
}

spTrackEntry* spAnimationState_addAnimation(spAnimationState* state, int trackIndex, const spAnimation* animation,
                                            int loop, float delay) {
    return add(*state, trackIndex, animation, loop != 0, delay, nullptr);
}

spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* state, int trackIndex, const char* name, int loop,
                                                  float delay) {
    const spAnimation* animation = name ? spSkeletonData_findAnimation(state->data->skeletonData, name) : nullptr;
    return animation ? spAnimationState_addAnimation(state, trackIndex, animation, loop, delay) : nullptr;
}

spTrackEntry* spAnimationState_setEmptyAnimation(spAnimationState* state, int trackIndex, float mixDuration) {
    spTrackEntry* entry = spAnimationState_setAnimation(state, trackIndex, &empty_animation(), 0);
    if (entry) {
        entry->mixDuration = mixDuration;
        entry->trackEnd = mixDuration;
    }
    return entry;
}

spTrackEntry* spAnimationState_addEmptyAnimation(spAnimationState* state, int trackIndex, float mixDuration,
                                                 float delay) {
    spTrackEntry* entry = add(*state, trackIndex, &empty_animation(), false, delay, &mixDuration);
    if (entry) {
        entry->trackEnd = mixDuration;
    }
    return entry;
}

spTrackEntry* spAnimationState_getCurrent(const spAnimationState* state, int trackIndex) {
    return trackIndex >= 0 && trackIndex < SP_MAX_TRACKS ? state->tracks[trackIndex] : nullptr;
}

} // namespace Rig
