// RigSkeleton: one posable instance over shared skeleton data: bones with their local and world transforms,
// slots with colour and attachment, and the draw order. The root takes the skeleton's scaleX and scaleY (a
// negative one mirrors). World vertices of region and mesh attachments come from the posed bones.
#pragma once

#include "Rig/RigData.h"

#include <memory>
#include <vector>

namespace Rig {

struct spSkeleton;

struct spBone {
    const spBoneData* data = nullptr;
    spSkeleton* skeleton = nullptr;
    spBone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;   // local, degrees
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;   // world transform: [a b; c d] and origin
};

struct spSlot {
    const spSlotData* data = nullptr;
    spBone* bone = nullptr;
    spColor color;
    const spAttachment* attachment = nullptr;
};

struct spSkeleton {
    const spSkeletonData* data = nullptr;
    std::vector<std::unique_ptr<spBone>> bones;   // parents before children
    std::vector<std::unique_ptr<spSlot>> slots;
    std::vector<spSlot*> drawOrder;
    spColor color;
    float scaleX = 1, scaleY = 1, x = 0, y = 0;
};

// In the setup pose, its world transforms not yet computed.
spSkeleton* spSkeleton_create(const spSkeletonData* data);
void spSkeleton_dispose(spSkeleton* skeleton);
void spSkeleton_updateWorldTransform(spSkeleton* skeleton);
void spSkeleton_setToSetupPose(spSkeleton* skeleton);
void spSkeleton_setBonesToSetupPose(spSkeleton* skeleton);
void spSkeleton_setSlotsToSetupPose(spSkeleton* skeleton);
spBone* spSkeleton_findBone(const spSkeleton* skeleton, const std::string& name);
spSlot* spSkeleton_findSlot(const spSkeleton* skeleton, const std::string& name);
// The attachment of that name for the slot, from the default skin; null when there is none.
const spAttachment* spSkeleton_getAttachment(const spSkeleton* skeleton, int slotIndex, const std::string& name);

// The four corners (in the order of `offset`) as world positions at worldVertices[offset + i * stride].
void spRegionAttachment_computeWorldVertices(const spRegionAttachment* region, const spBone* bone, float* worldVertices,
                                             int offset, int stride);
// `count` floats of world positions from vertex float `start`, for the attachment on `slot`.
void spVertexAttachment_computeWorldVertices(const spVertexAttachment* attachment, const spSlot* slot, int start,
                                             int count, float* worldVertices, int offset, int stride);

} // namespace Rig
