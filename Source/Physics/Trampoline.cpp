/*
 * Registers the component during static initialisation; saving only makes sure the value is a JSON
 * object.
 */
#include "Physics/Trampoline.h"

namespace {
const bool s_registered = register_component<Trampoline>("Trampoline");
}   // namespace

void Trampoline::save(rapidjson::Value& value, rapidjson::Document::AllocatorType&) {
    if (!value.IsObject()) {
        value.SetObject();
    }
}
