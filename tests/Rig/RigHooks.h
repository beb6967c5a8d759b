// The skeleton runtime's file hooks as a test sees them, whichever program supplies the runtime's link-time
// functions: rig_tests its own (RigHooks.cpp, over the file system), the engine's test programs the engine's
// SkeletonData (tests/Graphics/SkeletonDataHooks.cpp).
#pragma once

#include "Rig/RigAtlas.h"

#include <functional>
#include <string>

namespace rig_test {

using PageTexture = std::function<void(Rig::spAtlasPage& page, const std::string& path)>;
using ReadFile = std::function<bool(const std::string& path, std::string& contents)>;

void set_file_hooks(PageTexture page, ReadFile read);
ReadFile current_read_file();
void reset_file_hooks();

} // namespace rig_test
