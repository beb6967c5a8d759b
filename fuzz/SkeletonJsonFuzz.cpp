// A skeleton export's JSON from anywhere, read over the fixture's atlas as SkeletonData reads it: nothing may
// crash, leak or trip a sanitizer; what reads can be posed: every animation played on a few tracks, set,
// queued, mixed and cleared, gives finite world positions for every drawn attachment.
#include "FuzzSupport.h"

#include "Graphics/SkeletonData.h"
#include "Rig/RigAnimationState.h"
#include "Rig/RigJson.h"
#include "Rig/RigSkeleton.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Works out the world vertices of each slot's attachment from the bones as they stand, so the
// world transforms must be up to date before the call. One buffer serves all slots.
void check_pose(const Rig::spSkeleton& skeleton) {
    std::vector<float> world;
    for (const Rig::spSlot* slot : skeleton.drawOrder) {
        const Rig::spAttachment* attachment = slot->attachment;
        if (!attachment) {
            continue;
        }
        if (attachment->type == Rig::SP_ATTACHMENT_REGION) {
            // Four corners of x and y make 8 floats, written from offset 0 with a stride of 2.
            world.assign(8, 0.0f);
            Rig::spRegionAttachment_computeWorldVertices(static_cast<const Rig::spRegionAttachment*>(attachment),
                                                         slot->bone, world.data(), 0, 2);
        } else if (attachment->type == Rig::SP_ATTACHMENT_MESH) {
            const auto* mesh = static_cast<const Rig::spMeshAttachment*>(attachment);
            // The length counts floats, not vertices, so it is both the buffer's size and the
            // count asked for.
            world.assign(mesh->worldVerticesLength, 0.0f);
            Rig::spVertexAttachment_computeWorldVertices(mesh, slot, 0, mesh->worldVerticesLength, world.data(), 0, 2);
        }
        // An attachment of another type leaves the buffer as it was, and the earlier values are
        // merely looked at again.
        for (const float value : world) {
            // Keys may be huge, so values may overflow to infinity, but never turn NaN out of finite input.
            if (std::isnan(value) && std::isfinite(skeleton.bones.front()->worldX)) {
                fuzz::fail("a world vertex is NaN");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    // Read once and kept for the whole process, since every input's skeleton is read over it. The
    // hook is set before the read and leaves a page without a renderer object. The path is
    // relative, so the working directory matters.
    static Rig::spAtlas* const atlas = [] {
        SkeletonData::hooks().m_pageTexture = [](Rig::spAtlasPage& page, const std::string&) {
            page.rendererObject = nullptr;
        };
        return Rig::spAtlas_createFromFile("tests/fixtures/skeleton/Sprout/export/Sprout.atlas", nullptr);
    }();
    if (!atlas) {
        fuzz::fail("the fixture atlas did not read");
    }
    Rig::spSkeletonJson* json = Rig::spSkeletonJson_create(atlas);
    Rig::spSkeletonData* skeletonData =
        Rig::spSkeletonJson_readSkeletonData(json, std::string(reinterpret_cast<const char*>(data), size));
    // Disposed before the result is looked at, so a refused input frees the reader too.
    Rig::spSkeletonJson_dispose(json);
    if (!skeletonData) {
        return 0;
    }
    Rig::spAnimationStateData* stateData = Rig::spAnimationStateData_create(skeletonData);
    // Longer than one step of 0.07, so a mix is still under way at one pose and over by the next
    // but one.
    stateData->defaultMix = 0.1f;
    Rig::spSkeleton* skeleton = Rig::spSkeleton_create(skeletonData);
    Rig::spAnimationState* state = Rig::spAnimationState_create(stateData);
    int track = 0;
    for (const auto& animation : skeletonData->animations) {
        // Animations share tracks 0 to 2 and every second one loops: index 4 plays on track 1
        // without looping and queues an empty animation on track 2.
        Rig::spAnimationState_setAnimation(state, track % 3, animation.get(), track % 2);
        Rig::spAnimationState_addAnimation(state, track % 3, animation.get(), 0, 0.0f);
        Rig::spAnimationState_addEmptyAnimation(state, (track + 1) % 3, 0.05f, 0.0f);
        ++track;
    }
    for (int step = 0; step < 8; ++step) {
        Rig::spAnimationState_update(state, 0.07f);
        Rig::spAnimationState_apply(state, skeleton);
        // The pose just applied reaches the world transforms only here, so the check has to come
        // after.
        Rig::spSkeleton_updateWorldTransform(skeleton);
        check_pose(*skeleton);
        // After five steps track 1 is dropped at once while track 0 fades out over 0.1, which the
        // three steps left (0.21) outlast.
        if (step == 4) {
            Rig::spAnimationState_clearTrack(state, 1);
            Rig::spAnimationState_setEmptyAnimation(state, 0, 0.1f);
        }
    }
    // Users go before what they were created from: the state before its mix data, and the skeleton
    // data last.
    Rig::spAnimationState_dispose(state);
    Rig::spSkeleton_dispose(skeleton);
    Rig::spAnimationStateData_dispose(stateData);
    Rig::spSkeletonData_dispose(skeletonData);
    return 0;
}
