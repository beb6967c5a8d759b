// A level file from anywhere, read the way a load reads it into a headless space, written back, and read again:
// nothing may crash, leak or trip a sanitizer, what was read must save, the saved file must read back without
// a new ERROR and save to the same text, and a few frames of the loaded level must leave it saveable.
#include "FuzzSupport.h"

#include "Core/JsonReader.h"
#include "Core/LevelMgr.h"
#include "Core/Space.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr float DT = 1.0f / 60.0f;

// Serves a load at once, with every component enabled, and without a frame: a frame would move the bodies.
void read_level(Space& space, const std::string& name) {
    space.get_level_mgr()->load(true, name);
    space.get_level_mgr()->_load();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    sandbox.write("Levels/Fuzz.json", std::string(reinterpret_cast<const char*>(data), size));

    Space space("Game");
    {
        const fuzz::LogCount log;
        read_level(space, "Fuzz");
        if (!space.get_level_mgr()->save("Saved")) {
            fuzz::fail("a level that was read cannot be saved");
        }
        const fuzz::LogCount again;
        Space reread("Game");
        read_level(reread, "Saved");
        fuzz::expect_no_new_errors(log, again, "a level");
        if (!reread.get_level_mgr()->save("Resaved")) {
            fuzz::fail("a saved level, read back, cannot be saved");
        }
    }
    std::string saved, resaved;
    read_text_file(sandbox.path("Levels/Saved.json"), saved);
    read_text_file(sandbox.path("Levels/Resaved.json"), resaved);
    if (saved != resaved) {
        fuzz::fail("a saved level changes when it is read and saved again");
    }
    for (int frame = 0; frame < 3; ++frame) {
        space.update(DT);
    }
    if (!space.get_level_mgr()->save("Played")) {
        fuzz::fail("a level cannot be saved after a few frames");
    }
    return 0;
}
