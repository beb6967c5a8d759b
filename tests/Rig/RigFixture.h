// The skeleton fixture "Sprout" (two bones, a region, a weighted mesh, the animations "idle" and "wave", the
// event "step") read through our skeleton library with page textures faked, so no GL is needed; and a
// recorder of the animation state's events as "TYPE animation" lines.
#pragma once

#include "RigHooks.h"
#include "Rig/RigAnimationState.h"
#include "Rig/RigAtlas.h"
#include "Rig/RigJson.h"
#include "Rig/RigSkeleton.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Texture;

namespace rig_test {

inline const std::string FIXTURE = "tests/fixtures/skeleton/";
inline const std::string SPROUT = FIXTURE + "Sprout/export/Sprout";

// A stand-in page texture: any address will do, nothing draws it.
inline Texture* fake_texture() {
    static int texture = 0;
    return reinterpret_cast<Texture*>(&texture);
}

// Fakes the page textures (kept at the atlas's size) and counts every file read, for the test's lifetime.
class FakeHooks {
public:
    FakeHooks() {
        const ReadFile read = current_read_file();
        set_file_hooks(
            [this](Rig::spAtlasPage& page, const std::string& path) {
                m_pages.push_back(path);
                page.rendererObject = m_nullPages ? nullptr : fake_texture();
            },
            [this, read](const std::string& path, std::string& contents) {
                ++m_reads[path];
                return read(path, contents);
            });
    }
    ~FakeHooks() { reset_file_hooks(); }

    int reads(const std::string& path) const {
        const auto it = m_reads.find(path);
        return it == m_reads.end() ? 0 : it->second;
    }
    std::vector<std::string> m_pages;
    bool m_nullPages = false;

private:
    std::map<std::string, int> m_reads;
};

inline const char* type_name(Rig::spEventType type) {
    static const char* const names[] = {"START", "INTERRUPT", "END", "COMPLETE", "DISPOSE", "EVENT"};
    return names[type];
}

// The fixture loaded, with an instance and a state whose events are recorded.
struct Sprout {
    Sprout() {
        atlas = Rig::spAtlas_createFromFile((SPROUT + ".atlas").c_str(), nullptr);
        Rig::spSkeletonJson* json = Rig::spSkeletonJson_create(atlas);
        data = Rig::spSkeletonJson_readSkeletonDataFile(json, (SPROUT + ".json").c_str());
        error = json->error;
        Rig::spSkeletonJson_dispose(json);
        if (!data) {
            return;
        }
        stateData = Rig::spAnimationStateData_create(data);
        stateData->defaultMix = 0.5f;
        skeleton = Rig::spSkeleton_create(data);
        state = Rig::spAnimationState_create(stateData);
        state->rendererObject = this;
        state->listener = [](Rig::spAnimationState* s, Rig::spEventType type, Rig::spTrackEntry* entry,
                             Rig::spEvent* event) {
            auto& self = *static_cast<Sprout*>(s->rendererObject);
            self.events.push_back(std::string(type_name(type)) + " " +
                                  (event ? event->data->name : entry->animation->name));
            if (self.onEvent) {
                self.onEvent(type, entry);
            }
        };
    }
    ~Sprout() {
        Rig::spAnimationState_dispose(state);
        Rig::spSkeleton_dispose(skeleton);
        Rig::spAnimationStateData_dispose(stateData);
        Rig::spSkeletonData_dispose(data);
        Rig::spAtlas_dispose(atlas);
    }
    // Advances, poses and computes the world transforms, as a Skeleton's update does.
    void step(float seconds) {
        Rig::spAnimationState_update(state, seconds);
        Rig::spAnimationState_apply(state, skeleton);
        Rig::spSkeleton_updateWorldTransform(skeleton);
    }
    // The events recorded since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    Rig::spBone& bone(const char* name) const { return *Rig::spSkeleton_findBone(skeleton, name); }

    FakeHooks hooks;
    Rig::spAtlas* atlas = nullptr;
    Rig::spSkeletonData* data = nullptr;
    std::string error;
    Rig::spAnimationStateData* stateData = nullptr;
    Rig::spSkeleton* skeleton = nullptr;
    Rig::spAnimationState* state = nullptr;
    std::vector<std::string> events;
    std::function<void(Rig::spEventType, Rig::spTrackEntry*)> onEvent;
};

} // namespace rig_test
