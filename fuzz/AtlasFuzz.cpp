// A skeleton export's atlas from anywhere, read as SkeletonData reads one (page textures left to a stand-in
// hook): nothing may crash, leak or trip a sanitizer; an atlas that reads has pages of a real size and regions
// that lie on one of its pages, their texture coordinates within it.
#include "FuzzSupport.h"

#include "Graphics/SkeletonData.h"
#include "Rig/RigAtlas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    static const bool hooked = [] {
        SkeletonData::hooks().m_pageTexture = [](Rig::spAtlasPage& page, const std::string&) {
            page.rendererObject = nullptr;
        };
        return true;
    }();
    (void)hooked;
    Rig::spAtlas* atlas = Rig::spAtlas_create(std::string(reinterpret_cast<const char*>(data), size), "", nullptr);
    if (!atlas) {
        return 0;
    }
    for (const auto& page : atlas->pages) {
        if (page->width <= 0 || page->height <= 0 || page->atlas != atlas) {
            fuzz::fail("a page without a size or of another atlas");
        }
    }
    for (const auto& region : atlas->regions) {
        const bool onPage = region->page && region->page->atlas == atlas;
        const bool inside = region->u >= 0.0f && region->v >= 0.0f && region->u2 <= 1.0f && region->v2 <= 1.0f &&
                            region->u <= region->u2 && region->v <= region->v2;
        if (!onPage || !inside) {
            fuzz::fail("a region off its page: " + region->name);
        }
    }
    Rig::spAtlas_dispose(atlas);
    return 0;
}
