// The engine's test programs: the skeleton runtime's file hooks are SkeletonData's.
#include "../Rig/RigHooks.h"

#include "Graphics/SkeletonData.h"

namespace rig_test {

void set_file_hooks(PageTexture page, ReadFile read) {
    SkeletonData::Hooks& hooks = SkeletonData::hooks();
    hooks.m_pageTexture = std::move(page);
    hooks.m_readFile = std::move(read);
}

ReadFile current_read_file() { return SkeletonData::hooks().m_readFile; }

void reset_file_hooks() { SkeletonData::reset_hooks(); }

} // namespace rig_test
