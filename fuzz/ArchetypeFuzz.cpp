// An archetype file from anywhere, read into a headless space, copied into it as the editor and scripts copy
// archetypes, written back and read again: nothing may crash, leak or trip a sanitizer, what was read must
// save (unless its "Name" is a file name the system refuses), and the saved file must read back without a new
// ERROR.
#include "FuzzSupport.h"

#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    sandbox.write("Archetypes/Fuzz.json", std::string(reinterpret_cast<const char*>(data), size));

    const fuzz::LogCount log;
    Space space("Game");
    if (!space.get_level_mgr()->load_archetype("Fuzz")) {
        return 0;
    }
    // Listed under the name its file gives it, which need not be "Fuzz".
    const ObjectMgr::ArchetypeMap& archetypes = space.get_object_mgr()->get_archetypes();
    if (archetypes.size() != 1 || !archetypes.begin()->second) {
        fuzz::fail("a loaded archetype is not in its space");
    }
    const std::shared_ptr<Object> archetype = archetypes.begin()->second;
    space.get_object_mgr()->add_object(true, archetype->clone());
    space.update(1.0f / 60.0f);

    // The file's "Name" names the archetype, and so the file it is saved to.
    const std::string name = archetype->get_name();
    if (!LevelMgr::is_plain_name(name)) {
        return 0;
    }
    if (!LevelMgr::save_archetype(archetype)) {
        // The file system may refuse the name (too long for it, say); the archetype itself must be writable.
        for (const std::string& line : log.lines(LOG_LEVEL_ERROR)) {
            if (line.find("a number JSON cannot store") != std::string::npos) {
                fuzz::fail("an archetype that was read cannot be saved: " + line);
            }
        }
        return 0;
    }
    const fuzz::LogCount again;
    Space reread("Game");
    if (!reread.get_level_mgr()->load_archetype(name)) {
        fuzz::fail("a saved archetype cannot be read back");
    }
    fuzz::expect_no_new_errors(log, again, "an archetype");
    return 0;
}
