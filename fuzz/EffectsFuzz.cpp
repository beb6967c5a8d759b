// A level entry's glow, particle emitter and motion blur from anywhere, loaded onto an object with a Transform in a headless
// space, run for a third of a second, saved and loaded again: nothing may crash, leak or trip a sanitizer; no
// update spawns more particles than its cap; and what was saved loads back into the same text.
#include "FuzzSupport.h"

#include "Core/JsonReader.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Graphics/BufferDraw.h"
#include "Graphics/Glow.h"
#include "Graphics/MotionBlur.h"
#include "Graphics/ParticleEmitter.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

std::string text_of(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

const rapidjson::Value& member(const rapidjson::Value& entry, const char* name) {
    static const rapidjson::Value none;
    if (!entry.IsObject()) {
        return none;
    }
    const auto it = entry.FindMember(name);
    return it != entry.MemberEnd() ? it->value : none;
}

// The components' files, the emitter's without its texture (no texture loads without a window).
std::string save_all(const Object& object) {
    Glow& glow = *object.get_component<Glow>();
    ParticleEmitter& emitter = *object.get_component<ParticleEmitter>();
    MotionBlur& blur = *object.get_component<MotionBlur>();
    rapidjson::Document out(rapidjson::kObjectType);
    rapidjson::Value glowJson;
    glow.save(glowJson, out.GetAllocator());
    rapidjson::Value emitterJson;
    emitter.save(emitterJson, out.GetAllocator());
    emitterJson.RemoveMember("Texture");
    rapidjson::Value blurJson;
    blur.save(blurJson, out.GetAllocator());
    out.AddMember("Glow", glowJson, out.GetAllocator());
    out.AddMember("ParticleEmitter", emitterJson, out.GetAllocator());
    out.AddMember("MotionBlur", blurJson, out.GetAllocator());
    return text_of(out);
}

std::shared_ptr<Object> load_into(Space& space, const rapidjson::Value& entry) {
    auto object = std::make_shared<Object>("Fuzz");
    object->add_component<Transform>();
    object->add_component<Glow>()->load(member(entry, "Glow"));
    object->add_component<ParticleEmitter>()->load(member(entry, "ParticleEmitter"));
    object->add_component<BufferDraw>();
    object->add_component<MotionBlur>()->load(member(entry, "MotionBlur"));
    space.get_object_mgr()->add_object(true, object);
    return object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    rapidjson::Document entry;
    const fuzz::LogCount quiet;
    if (!parse_json_document(std::string(reinterpret_cast<const char*>(data), size), "Fuzz", entry)) {
        return 0;
    }
    if (entry.IsObject() && entry.HasMember("ParticleEmitter") && entry["ParticleEmitter"].IsObject()) {
        entry["ParticleEmitter"].RemoveMember("Texture");
    }
    Space space("Game");
    space.m_dt = 1.0f / 60.0f;
    const std::shared_ptr<Object> first = load_into(space, entry);
    auto& emitter = *first->get_component<ParticleEmitter>();
    auto& glow = *first->get_component<Glow>();
    emitter.emit(3, 0.25);
    for (int frame = 0; frame < 20; ++frame) {
        const size_t before = emitter.get_particles().size();
        glow.update();
        emitter.update();
        first->get_component<MotionBlur>()->update();
        if (emitter.get_particles().size() > before + ParticleEmitter::MAX_SPAWNS_PER_UPDATE) {
            fuzz::fail("an update spawned more particles than its cap");
        }
    }
    const std::string saved = save_all(*first);
    rapidjson::Document again;
    again.Parse(saved.c_str());
    const std::shared_ptr<Object> second = load_into(space, again);
    if (save_all(*second) != saved) {
        fuzz::fail("a saved glow, emitter or motion blur loads back into another one");
    }
    return 0;
}
