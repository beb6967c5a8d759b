// RigJson: reads a skeleton export's JSON into spSkeletonData: "skeleton" bounds, "bones", "slots", the
// "default" skin's attachments (regions and meshes, plain or weighted, looked up in the atlas), "events" and
// "animations" (bone rotate, translate, scale and shear; slot attachment and colour; draw order; events; keys
// linear, "stepped" or Bézier). Other inheritance modes and timeline kinds get one WARNING per data set. A bad
// file gives null with `error` saying why, and leaves nothing behind.
#pragma once

#include "Rig/RigData.h"

#include <string>

namespace Rig {

struct spSkeletonJson {
    const spAtlas* atlas = nullptr;
    float scale = 1.0f;
    std::string error;   // why the last read failed
};

spSkeletonJson* spSkeletonJson_create(const spAtlas* atlas);
void spSkeletonJson_dispose(spSkeletonJson* json);
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* json, const char* path);
// `path` only names the text in a parse error.
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* json, const std::string& text,
                                                const std::string& path = "skeleton export");

} // namespace Rig
