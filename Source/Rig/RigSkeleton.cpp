/*
 * Turns shared skeleton data into a posed instance and its local bone values into world transforms
 * and vertex positions. Creation copies the setup pose; after changing local values a caller has
 * to run spSkeleton_updateWorldTransform before asking for world vertices, because those read the
 * bones' stored a, b, c, d, worldX and worldY. The skeleton owns its bones and slots, while bone
 * data, slot data and attachments are plain pointers into the spSkeletonData, which therefore has
 * to outlive it.
 */
#include "Rig/RigSkeleton.h"

#include <cmath>

namespace Rig {
namespace {

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;

// The columns (la, lc) and (lb, ld) are where the bone's x and y axes end up. With rotation 90,
// scale 1 and no shear they are (0, 1) and (-1, 0), so local (1, 0) becomes (0, 1). The parent's
// world values must already be up to date.
void update_bone(spBone& bone) {
    const float rotationX = (bone.rotation + bone.shearX) * DEG_TO_RAD;
    const float rotationY = (bone.rotation + 90.0f + bone.shearY) * DEG_TO_RAD;
    const float la = std::cos(rotationX) * bone.scaleX;
    const float lb = std::cos(rotationY) * bone.scaleY;
    const float lc = std::sin(rotationX) * bone.scaleX;
    const float ld = std::sin(rotationY) * bone.scaleY;
    const spBone* parent = bone.parent;
    if (!parent) {
        const spSkeleton& skeleton = *bone.skeleton;
        // scaleX multiplies the world x row and scaleY the world y row, after the bone's own
        // rotation, so a negative scaleX mirrors the finished picture and children inherit it
        // through a to d.
        bone.a = la * skeleton.scaleX;
        bone.b = lb * skeleton.scaleX;
        bone.c = lc * skeleton.scaleY;
        bone.d = ld * skeleton.scaleY;
        bone.worldX = bone.x * skeleton.scaleX + skeleton.x;
        bone.worldY = bone.y * skeleton.scaleY + skeleton.y;
        return;
    }
    // The origin passes through the parent's matrix: with a=0, b=-1, c=1, d=0 and the parent at
    // (10, 0), a bone at local (5, 0) lands at (10, 5).
    bone.worldX = parent->a * bone.x + parent->b * bone.y + parent->worldX;
    bone.worldY = parent->c * bone.x + parent->d * bone.y + parent->worldY;
    bone.a = parent->a * la + parent->b * lc;
    bone.b = parent->a * lb + parent->b * ld;
    bone.c = parent->c * la + parent->d * lc;
    bone.d = parent->c * lb + parent->d * ld;
}

} // namespace

spSkeleton* spSkeleton_create(const spSkeletonData* data) {
    if (!data) {
        return nullptr;
    }
    auto skeleton = std::make_unique<spSkeleton>();
    skeleton->data = data;
    for (const std::unique_ptr<spBoneData>& boneData : data->bones) {
        auto bone = std::make_unique<spBone>();
        bone->data = boneData.get();
        bone->skeleton = skeleton.get();
        // The parent is fetched from the bones built so far, so its index has to be lower than
        // this bone's. The same order lets the world update finish in one pass.
        bone->parent = boneData->parent ? skeleton->bones[boneData->parent->index].get() : nullptr;
        skeleton->bones.push_back(std::move(bone));
    }
    for (const std::unique_ptr<spSlotData>& slotData : data->slots) {
        auto slot = std::make_unique<spSlot>();
        slot->data = slotData.get();
        slot->bone = skeleton->bones[slotData->boneData->index].get();
        skeleton->slots.push_back(std::move(slot));
    }
    spSkeleton_setToSetupPose(skeleton.get());
    // Ownership passes to the caller, who gives it back through spSkeleton_dispose.
    return skeleton.release();
}

void spSkeleton_dispose(spSkeleton* skeleton) { delete skeleton; }

void spSkeleton_updateWorldTransform(spSkeleton* skeleton) {
    if (!skeleton) {
        return;
    }
    for (const std::unique_ptr<spBone>& bone : skeleton->bones) {
        update_bone(*bone);
    }
}

void spSkeleton_setToSetupPose(spSkeleton* skeleton) {
    spSkeleton_setBonesToSetupPose(skeleton);
    spSkeleton_setSlotsToSetupPose(skeleton);
}

void spSkeleton_setBonesToSetupPose(spSkeleton* skeleton) {
    for (const std::unique_ptr<spBone>& bone : skeleton->bones) {
        const spBoneData& data = *bone->data;
        bone->x = data.x;
        bone->y = data.y;
        bone->rotation = data.rotation;
        bone->scaleX = data.scaleX;
        bone->scaleY = data.scaleY;
        bone->shearX = data.shearX;
        bone->shearY = data.shearY;
    }
}

// Also puts the draw order back to the data's slot order, undoing any reordering. An empty
// attachment name leaves the slot with nothing to draw.
void spSkeleton_setSlotsToSetupPose(spSkeleton* skeleton) {
    skeleton->drawOrder.clear();
    for (const std::unique_ptr<spSlot>& slot : skeleton->slots) {
        slot->color = slot->data->color;
        slot->attachment = slot->data->attachmentName.empty()
                               ? nullptr
                               : spSkeleton_getAttachment(skeleton, slot->data->index, slot->data->attachmentName);
        skeleton->drawOrder.push_back(slot.get());
    }
}

spBone* spSkeleton_findBone(const spSkeleton* skeleton, const std::string& name) {
    for (const std::unique_ptr<spBone>& bone : skeleton->bones) {
        if (bone->data->name == name) {
            return bone.get();
        }
    }
    return nullptr;
}

spSlot* spSkeleton_findSlot(const spSkeleton* skeleton, const std::string& name) {
    for (const std::unique_ptr<spSlot>& slot : skeleton->slots) {
        if (slot->data->name == name) {
            return slot.get();
        }
    }
    return nullptr;
}

const spAttachment* spSkeleton_getAttachment(const spSkeleton* skeleton, int slotIndex, const std::string& name) {
    return spSkin_getAttachment(skeleton->data->defaultSkin, slotIndex, name);
}

void spRegionAttachment_computeWorldVertices(const spRegionAttachment* region, const spBone* bone, float* worldVertices,
                                             int offset, int stride) {
    for (int corner = 0; corner < 4; ++corner) {
        const float x = region->offset[2 * corner];
        const float y = region->offset[2 * corner + 1];
        // Two floats are written per corner and the rest of each stride is left alone: with offset
        // 0 and stride 5, corner 2 goes to floats 10 and 11.
        float* out = worldVertices + offset + corner * stride;
        out[0] = x * bone->a + y * bone->b + bone->worldX;
        out[1] = x * bone->c + y * bone->d + bone->worldY;
    }
}

void spVertexAttachment_computeWorldVertices(const spVertexAttachment* attachment, const spSlot* slot, int start,
                                             int count, float* worldVertices, int offset, int stride) {
    // `count` is in floats, two per vertex, while `end` is an index into the output: count 8,
    // offset 0 and stride 2 give 4 * 2 = 8.
    const int end = offset + (count >> 1) * stride;
    if (attachment->bones.empty()) {
        const spBone& bone = *slot->bone;
        for (int v = start, w = offset; w < end; v += 2, w += stride) {
            const float x = attachment->vertices[v];
            const float y = attachment->vertices[v + 1];
            worldVertices[w] = x * bone.a + y * bone.b + bone.worldX;
            worldVertices[w + 1] = x * bone.c + y * bone.d + bone.worldY;
        }
        return;
    }
    // Skip the weighted vertices before `start`.
    size_t b = 0;
    size_t f = 0;
    // In `bones` each vertex is a count n followed by n bone indices; in `vertices` it has n
    // triples of x, y and weight. For start 4, skipping vertices with 2 and 1 bones gives b = 3 +
    // 2 = 5 and f = 6 + 3 = 9.
    for (int i = 0; i < start; i += 2) {
        const int n = attachment->bones[b];
        b += n + 1;
        f += n * 3;
    }
    const std::vector<std::unique_ptr<spBone>>& bones = slot->bone->skeleton->bones;
    for (int w = offset; w < end; w += stride) {
        float wx = 0.0f;
        float wy = 0.0f;
        const int n = attachment->bones[b++];
        // Each triple holds the vertex in that bone's own space. World x of 10 at weight 0.75 and
        // 20 at weight 0.25 sum to 12.5; the weights are not normalised here.
        for (int i = 0; i < n; ++i, ++b, f += 3) {
            const spBone& bone = *bones[attachment->bones[b]];
            const float x = attachment->vertices[f];
            const float y = attachment->vertices[f + 1];
            const float weight = attachment->vertices[f + 2];
            wx += (x * bone.a + y * bone.b + bone.worldX) * weight;
            wy += (x * bone.c + y * bone.d + bone.worldY) * weight;
        }
        worldVertices[w] = wx;
        worldVertices[w + 1] = wy;
    }
}

} // namespace Rig
