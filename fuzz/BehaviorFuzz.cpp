// A Behavior's entry in a level file from anywhere, loaded onto an object against one small script, run for a
// few frames, written back and loaded again: nothing may crash, leak or trip a sanitizer, what was loaded must
// save, and the saved entry must load again without a new ERROR and save to the same text.
#include "FuzzSupport.h"

#include "Core/JsonReader.h"
#include "Core/JsonWriter.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// One property of every kind the editor shows, and kinds it does not.
const char SCRIPT[] = R"(Fuzz = {
    p_Count = 3,
    p_Speed = 1.5,
    p_Name = "name",
    p_On = true,
    p_List = {},
    p_Act = function() end,
    speed = 2,
}

function Fuzz.Update(dt)
    Fuzz.p_Count = Fuzz.p_Count
end
)";

// The object a level entry holding `behavior` makes, run for a few frames, saved as JSON text; false when the
// save holds something JSON cannot.
bool load_run_save(const rapidjson::Value& behavior, std::string& text) {
    rapidjson::Document entry(rapidjson::kObjectType);
    entry.AddMember("Name", "Fuzz", entry.GetAllocator());
    entry.AddMember("Behavior", rapidjson::Value(behavior, entry.GetAllocator()), entry.GetAllocator());
    Space space("Game");
    const auto object = std::make_shared<Object>("Fuzz");
    object->load(entry);
    space.get_object_mgr()->add_object(true, object);
    for (int frame = 0; frame < 3; ++frame) {
        space.update(1.0f / 60.0f);
    }
    rapidjson::Document saved(rapidjson::kObjectType);
    object->save(saved, saved.GetAllocator());
    return write_pretty_json(saved, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    static const bool scripted = (sandbox.write("Scripts/Fuzz.lua", SCRIPT), true);
    (void)scripted;

    rapidjson::Document behavior;
    if (!parse_json_document(std::string(reinterpret_cast<const char*>(data), size), "Behavior", behavior) ||
        !behavior.IsObject()) {
        return 0;
    }
    const fuzz::LogCount log;
    std::string first;
    if (!load_run_save(behavior, first)) {
        fuzz::fail("a Behavior that was loaded cannot be saved");
    }
    rapidjson::Document saved;
    if (!parse_json_document(first, "saved", saved)) {
        fuzz::fail("a saved Behavior is no JSON");
    }
    const fuzz::LogCount again;
    std::string second;
    if (!load_run_save(saved["Behavior"], second)) {
        fuzz::fail("a saved Behavior, loaded again, cannot be saved");
    }
    fuzz::expect_no_new_errors(log, again, "a Behavior");
    if (second != first) {
        fuzz::fail("a saved Behavior changes when it is loaded and saved again");
    }
    return 0;
}
