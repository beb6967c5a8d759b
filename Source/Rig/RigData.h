// RigData: the setup data of a skeleton export as Rig reads it: bones, slots, the default skin's attachments
// (regions and meshes are drawn; the other kinds are kept but never drawn), event definitions and animations
// made of timelines. Owned by its spSkeletonData; read by spSkeletonJson, posed by spSkeleton.
#pragma once

#include "Rig/RigAtlas.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Rig {

struct spColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const spColor&) const = default;
};

// Only "normal" inheritance is modelled; the reader warns about the others and treats them as normal.
enum spTransformMode { SP_TRANSFORMMODE_NORMAL, SP_TRANSFORMMODE_ONLYTRANSLATION, SP_TRANSFORMMODE_NOROTATIONORREFLECTION,
                       SP_TRANSFORMMODE_NOSCALE, SP_TRANSFORMMODE_NOSCALEORREFLECTION };

struct spBoneData {
    int index = 0;
    std::string name;
    const spBoneData* parent = nullptr;   // always earlier in the bone list
    float length = 0, x = 0, y = 0, rotation = 0;   // rotation in degrees
    float scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    spTransformMode transformMode = SP_TRANSFORMMODE_NORMAL;
};

struct spSlotData {
    int index = 0;
    std::string name;
    const spBoneData* boneData = nullptr;
    std::string attachmentName;   // empty: none at setup
    spColor color;
};

enum spAttachmentType { SP_ATTACHMENT_REGION, SP_ATTACHMENT_BOUNDING_BOX, SP_ATTACHMENT_MESH, SP_ATTACHMENT_LINKED_MESH,
                        SP_ATTACHMENT_PATH, SP_ATTACHMENT_POINT, SP_ATTACHMENT_CLIPPING };

struct spAttachment {
    virtual ~spAttachment() = default;
    std::string name;
    spAttachmentType type = SP_ATTACHMENT_REGION;
};

struct spRegionAttachment : spAttachment {
    std::string path;
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, width = 0, height = 0;
    spColor color;
    float offset[8] = {};   // the four corners in bone space: bottom-left, top-left, top-right, bottom-right
    float uvs[8] = {};      // their texture coordinates, in the same order
    const spAtlasRegion* rendererObject = nullptr;
};

// Vertices in bone space: plain (x, y pairs, relative to the slot's bone) when `bones` is empty, otherwise
// weighted: per vertex a count n in `bones` followed by n bone indices, and n (x, y, weight) in `vertices`.
struct spVertexAttachment : spAttachment {
    std::vector<int> bones;
    std::vector<float> vertices;
    int worldVerticesLength = 0;   // floats: two per vertex
};

struct spMeshAttachment : spVertexAttachment {
    std::string path;
    spColor color;
    std::vector<float> regionUVs;   // 0..1 over the region
    std::vector<float> uvs;         // on the atlas page
    std::vector<unsigned short> triangles;
    int hullLength = 0;
    float width = 0, height = 0;
    const spAtlasRegion* rendererObject = nullptr;
};

struct spSkin {
    std::string name;
    std::map<std::pair<int, std::string>, std::unique_ptr<spAttachment>> attachments;   // (slot index, name)
};
const spAttachment* spSkin_getAttachment(const spSkin* skin, int slotIndex, const std::string& name);

struct spEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct spEvent {
    const spEventData* data = nullptr;
    float time = 0;   // seconds into its animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct spSkeleton;

// A key's way to the next one: straight, held, or a Bézier from (0, 0) to (1, 1) through (cx1, cy1), (cx2, cy2).
struct spCurve {
    enum Kind { LINEAR, STEPPED, BEZIER } kind = LINEAR;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The eased fraction for a fraction of the time between the keys.
    float value(float percent) const;
};

// One animated property over keys. apply sets it on the skeleton at `time` (seconds into the animation,
// already wrapped for a loop); event timelines add what fires in (lastTime, time] instead.
class spTimeline {
public:
    virtual ~spTimeline() = default;
    virtual void apply(spSkeleton& skeleton, float lastTime, float time, std::vector<spEvent>* events) const = 0;
    // Back to the setup value (the lowest track starts from it).
    virtual void setup(spSkeleton& skeleton) const = 0;
    virtual float duration() const = 0;
};

struct spAnimation {
    std::string name;
    float duration = 0;   // seconds
    std::vector<std::unique_ptr<spTimeline>> timelines;
};

// Every timeline at `time`; a loop wraps both times into the animation, events then fire across the end.
void spAnimation_apply(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time, bool loop,
                       std::vector<spEvent>* events);

struct spSkeletonData {
    std::string version, hash;
    float x = 0, y = 0, width = 0, height = 0;   // bounds of the setup pose
    std::vector<std::unique_ptr<spBoneData>> bones;
    std::vector<std::unique_ptr<spSlotData>> slots;
    std::vector<std::unique_ptr<spSkin>> skins;
    const spSkin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<spEventData>> events;
    std::vector<std::unique_ptr<spAnimation>> animations;
};

spAnimation* spSkeletonData_findAnimation(const spSkeletonData* data, const std::string& name);
const spBoneData* spSkeletonData_findBone(const spSkeletonData* data, const std::string& name);
const spSlotData* spSkeletonData_findSlot(const spSkeletonData* data, const std::string& name);
void spSkeletonData_dispose(spSkeletonData* data);

} // namespace Rig
