// RigAtlas: the texture atlas of a skeleton export, read from its text form: pages (image name, size, format,
// filters, repeat) and the regions packed on them (rotation, place, size, original size, offset, index),
// with each region's texture coordinates from its page's size. Part of Rig, our small skeletal-animation
// library; its C-style calls carry the names the engine's skeleton code was written against.
// The host supplies the hooks below: a page's texture (and its real size) and file reading.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Rig {

enum spAtlasFormat { SP_ATLAS_UNKNOWN_FORMAT, SP_ATLAS_ALPHA, SP_ATLAS_INTENSITY, SP_ATLAS_LUMINANCE_ALPHA,
                     SP_ATLAS_RGB565, SP_ATLAS_RGBA4444, SP_ATLAS_RGB888, SP_ATLAS_RGBA8888 };
enum spAtlasFilter { SP_ATLAS_UNKNOWN_FILTER, SP_ATLAS_NEAREST, SP_ATLAS_LINEAR, SP_ATLAS_MIPMAP,
                     SP_ATLAS_MIPMAP_NEAREST_NEAREST, SP_ATLAS_MIPMAP_LINEAR_NEAREST,
                     SP_ATLAS_MIPMAP_NEAREST_LINEAR, SP_ATLAS_MIPMAP_LINEAR_LINEAR };
enum spAtlasWrap { SP_ATLAS_MIRROREDREPEAT, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_REPEAT };

struct spAtlas;

struct spAtlasPage {
    const spAtlas* atlas = nullptr;
    std::string name;
    spAtlasFormat format = SP_ATLAS_RGBA8888;
    spAtlasFilter minFilter = SP_ATLAS_NEAREST;
    spAtlasFilter magFilter = SP_ATLAS_NEAREST;
    spAtlasWrap uWrap = SP_ATLAS_CLAMPTOEDGE;
    spAtlasWrap vWrap = SP_ATLAS_CLAMPTOEDGE;
    int width = 0;   // pixels; the host may set the texture's own size
    int height = 0;
    void* rendererObject = nullptr;   // the host's texture; may stay null
};

struct spAtlasRegion {
    std::string name;
    spAtlasPage* page = nullptr;
    int x = 0, y = 0, width = 0, height = 0;   // pixels on the page; width and height as not rotated
    float u = 0, v = 0, u2 = 0, v2 = 0;        // texture coordinates, v down from the page's top
    int offsetX = 0, offsetY = 0;              // whitespace stripped at the left and bottom
    int originalWidth = 0, originalHeight = 0;
    int index = -1;
    bool rotate = false;                        // packed turned 90 degrees clockwise
};

struct spAtlas {
    std::vector<std::unique_ptr<spAtlasPage>> pages;
    std::vector<std::unique_ptr<spAtlasRegion>> regions;
    void* rendererObject = nullptr;
};

// Null when the file cannot be read or does not parse; page images are named relative to the atlas file.
spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject);
// The same from text; `folder` is prefixed to page names (empty or ending in "/").
spAtlas* spAtlas_create(const std::string& text, const std::string& folder, void* rendererObject);
void spAtlas_dispose(spAtlas* atlas);
spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const std::string& name);

// Host hooks, defined by the program.
void _spAtlasPage_createTexture(spAtlasPage* page, const char* path);
void _spAtlasPage_disposeTexture(spAtlasPage* page);
// The whole file, false when it cannot be read.
bool _spUtil_readFile(const char* path, std::string& contents);

} // namespace Rig
