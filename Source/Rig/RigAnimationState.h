// RigAnimationState: plays animations on tracks 0 to 15 over a skeleton. Each track has a current entry, the
// entries it is still cross-fading from, and a queue of entries to follow. Tracks apply in ascending order, a
// higher one replacing what it keys; the lowest starts what it keys from the setup pose. A cross-fade is
// linear (rotations the short way) over the entry's mix duration; the "<empty>" animation keys nothing, so
// mixing to it returns to the pose below. Events (START, INTERRUPT, COMPLETE, END, DISPOSE, EVENT) are queued
// and handed to the listener at the end of update and of apply; what a listener starts meanwhile raises its
// events at the next update, so no listener can loop within a frame. Disposing the state calls no listener.
#pragma once

#include "Rig/RigData.h"
#include "Rig/RigSkeleton.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Rig {

constexpr int SP_MAX_TRACKS = 16;   // tracks 0 to 15; any other is refused

enum spEventType { SP_ANIMATION_START, SP_ANIMATION_INTERRUPT, SP_ANIMATION_END, SP_ANIMATION_COMPLETE,
                   SP_ANIMATION_DISPOSE, SP_ANIMATION_EVENT };

struct spAnimationState;
struct spTrackEntry;
using spAnimationStateListener = void (*)(spAnimationState* state, spEventType type, spTrackEntry* entry,
                                          spEvent* event);

struct spAnimationStateData {
    const spSkeletonData* skeletonData = nullptr;
    float defaultMix = 0.0f;   // seconds, for pairs without a mix of their own
    std::map<std::pair<const spAnimation*, const spAnimation*>, float> mixes;
};

spAnimationStateData* spAnimationStateData_create(const spSkeletonData* skeletonData);
void spAnimationStateData_dispose(spAnimationStateData* data);
void spAnimationStateData_setMixByName(spAnimationStateData* data, const std::string& from, const std::string& to,
                                       float duration);
float spAnimationStateData_getMix(const spAnimationStateData* data, const spAnimation* from, const spAnimation* to);

// Shared by the state, so a holder outside it (a script) can tell when it was disposed.
struct spTrackEntry : std::enable_shared_from_this<spTrackEntry> {
    const spAnimation* animation = nullptr;
    spTrackEntry* next = nullptr;         // queued to follow
    spTrackEntry* mixingFrom = nullptr;   // fading out under this one
    spTrackEntry* mixingTo = nullptr;
    int trackIndex = 0;
    bool loop = false;
    float delay = 0;            // seconds of the previous entry's track time before this one starts
    float trackTime = 0;        // seconds since it started
    float trackLast = -1;       // track time when last applied; -1 before
    float trackEnd = 0;         // track time after which the track empties (no follower, no mix)
    float animationLast = -1;   // animation time when last applied
    float mixTime = 0, mixDuration = 0;   // seconds
    float timeScale = 1;
    void* rendererObject = nullptr;
    bool applied = false;
    bool ended = false;         // END queued: it will never apply again
};

struct spAnimationState {
    const spAnimationStateData* data = nullptr;
    std::vector<spTrackEntry*> tracks;   // current entry per track, null for an empty one
    spAnimationStateListener listener = nullptr;
    void* rendererObject = nullptr;
    float timeScale = 1;

    struct Queued {
        spEventType type;
        spTrackEntry* entry;
        spEvent event;
    };
    std::vector<Queued> queue;
    std::vector<Queued> deferred;   // raised by listeners, for the next update
    bool draining = false;
    std::map<spTrackEntry*, std::shared_ptr<spTrackEntry>> entries;   // every entry not yet disposed
};

spAnimationState* spAnimationState_create(const spAnimationStateData* data);
void spAnimationState_dispose(spAnimationState* state);
void spAnimationState_update(spAnimationState* state, float delta);
void spAnimationState_apply(spAnimationState* state, spSkeleton* skeleton);
void spAnimationState_clearTrack(spAnimationState* state, int trackIndex);
void spAnimationState_clearTracks(spAnimationState* state);
// Null for a track outside 0 to 15 (with a WARNING), or for a name the skeleton data lacks.
spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* state, int trackIndex, const char* name, int loop);
spTrackEntry* spAnimationState_setAnimation(spAnimationState* state, int trackIndex, const spAnimation* animation,
                                            int loop);
spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* state, int trackIndex, const char* name, int loop,
                                                  float delay);
spTrackEntry* spAnimationState_addAnimation(spAnimationState* state, int trackIndex, const spAnimation* animation,
                                            int loop, float delay);
spTrackEntry* spAnimationState_setEmptyAnimation(spAnimationState* state, int trackIndex, float mixDuration);
spTrackEntry* spAnimationState_addEmptyAnimation(spAnimationState* state, int trackIndex, float mixDuration,
                                                 float delay);
spTrackEntry* spAnimationState_getCurrent(const spAnimationState* state, int trackIndex);
// The animation with no timelines, named "<empty>".
const spAnimation* spAnimationState_emptyAnimation();

} // namespace Rig
