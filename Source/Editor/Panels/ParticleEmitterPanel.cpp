// ParticleEmitter's editor panel: texture, colour and switches (undoable, carried to an archetype's
// instances), a burst on demand, and the emitter and particle settings, each change one SetCommand.
#include "Graphics/ParticleEmitter.h"

#include "Editor/Commands/CommandHistory.h"
#include "Editor/Panels/LiveEdit.h"
#include "Editor/Commands/PropertyCommand.h"
#include "Editor/Commands/SetCommand.h"
#include "Editor/Panels/TexturePicker.h"
#include "Editor/Panels/PropertyPanels.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <charconv>
#include <memory>
#include <string>

namespace {

const char* const FLOAT_FORMAT = "%.3f";

// A decimal count; anything unreadable or out of range is 0.
int parse_count(const std::string& text) {
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() ? count : 0;
}

template <class T>
void push_set(ParticleEmitter* emitter, T& setting, const T& value, const char* undoName) {
    CommandHistory::get_instance().push(std::make_shared<SetCommand<T>>(emitter, &setting, value), undoName);
}

void float_setting(ParticleEmitter* emitter, const char* label, float& setting, const char* undoName) {
    float value = setting;
    if (ImGui::InputFloat(label, &value, 0.0f, 0.0f, FLOAT_FORMAT)) {
        push_set(emitter, setting, value, undoName);
    }
}

void pair_setting(ParticleEmitter* emitter, const char* label, glm::vec2& setting, const char* undoName) {
    glm::vec2 value = setting;
    if (ImGui::InputFloat2(label, &value.x, FLOAT_FORMAT)) {
        push_set(emitter, setting, value, undoName);
    }
}

template <class F, class G>
void check_box(ParticleEmitter* emitter, const char* label, F setter, G getter, const char* undoName) {
    bool value = std::invoke(getter, emitter);
    if (ImGui::Checkbox(label, &value)) {
        push_property_command<ParticleEmitter, bool>(emitter, setter, value, getter, undoName);
    }
}

} // namespace

void display_properties_menu(ParticleEmitter& emitter) {
    // 1. The texture: by name, or picked from the folder; fetched again whenever the name names another file.
    ImGui::InputText("Texture", &emitter.m_textureName);
    if (ImGui::CollapsingHeader("Textures")) {
        if (const std::string chosen = texture_file_list("Particle Files", emitter.m_textureName); !chosen.empty()) {
            emitter.m_textureName = chosen;
        }
    }
    const std::string path = "Assets/Textures/" + emitter.m_textureName + ".png";
    if (!emitter.m_texture || emitter.m_texture->get_path() != path) {
        emitter.m_texture = TextureMgr::get_instance().get_texture(path, TextureMgr::standard_params());
    }
    // 2. Colour and switches.
    static LiveEdit<ParticleEmitter, glm::vec4> s_color;
    glm::vec4 color = emitter.get_color();
    const bool changed = ImGui::ColorEdit4("Color", &color.x);
    s_color.update(&emitter, &ParticleEmitter::set_color, &ParticleEmitter::get_color, color, changed,
                   ImGui::IsItemDeactivatedAfterEdit(), "Set ParticleEmitter Color");
    check_box(&emitter, "Use Texture", &ParticleEmitter::set_use_texture, &ParticleEmitter::get_use_texture,
              "Set ParticleEmitter Use Texture");
    ImGui::SameLine();
    check_box(&emitter, "Use Color", &ParticleEmitter::set_use_color, &ParticleEmitter::get_use_color,
              "Set ParticleEmitter Use Color");
    // 3. A burst on Enter, shared by every emitter's panel.
    static float s_time = 0.0f;
    static std::string s_count;
    ImGui::InputFloat("Time", &s_time, 0.0f, 0.0f, FLOAT_FORMAT);
    if (ImGui::InputText("Emit Particles", &s_count, ImGuiInputTextFlags_EnterReturnsTrue)) {
        emitter.emit(parse_count(s_count), s_time);
    }
    // 4. The settings.
    ImGui::Indent(20.0f);
    if (ImGui::CollapsingHeader("Emitter")) {
        ImGui::BeginChild("Emitter Variables", ImVec2(0.0f, 110.0f), true);
        pair_setting(&emitter, "Offset", emitter.m_offset, "Set ParticleEmitter Offset");
        pair_setting(&emitter, "Offset Variance", emitter.m_offsetVariance, "Set ParticleEmitter Offset Variance");
        pair_setting(&emitter, "Direction", emitter.m_emitDirection, "Set ParticleEmitter Emit Direction");
        float_setting(&emitter, "Direction Variance", emitter.m_emitDirectionVariance,
                      "Set ParticleEmitter Emit Direction Variance");
        float_setting(&emitter, "Rate", emitter.m_emitRate, "Set ParticleEmitter Emit Rate");
        float_setting(&emitter, "Rate Variance", emitter.m_emitRateVariance, "Set ParticleEmitter Emit Rate Variance");
        ImGui::EndChild();
    }
    if (ImGui::CollapsingHeader("Particles")) {
        ImGui::BeginChild("Particle Variables", ImVec2(0.0f, 200.0f), true);
        pair_setting(&emitter, "Scale", emitter.m_particleScale, "Particle Emitter Particle Scale");
        pair_setting(&emitter, "Scale Variance", emitter.m_particleScaleVariance,
                     "Particle Emitter Particle Scale Variance");
        float_setting(&emitter, "Speed", emitter.m_particleSpeed, "Particle Emitter Particle Speed");
        float_setting(&emitter, "Speed Variance", emitter.m_particleSpeedVariance,
                      "Particle Emitter Particle Speed Variance");
        float_setting(&emitter, "Speed Decay", emitter.m_speedDecay, "Particle Emitter Particle Speed Decay");
        float_setting(&emitter, "Speed Decay Variace", emitter.m_speedDecayVariance,
                      "Particle Emitter Particle Speed Decay Variance");
        float_setting(&emitter, "Angular Velocity", emitter.m_angularVelocity,
                      "Particle Emitter Particle Angular Velocity");
        float_setting(&emitter, "Angular Velocity Variance", emitter.m_angularVelocityVariance,
                      "Particle Emitter Particle Angular Velocity Variance");
        float_setting(&emitter, "Rotation Speed", emitter.m_rotationSpeed, "Particle Emitter Particle Rotation Speed");
        float_setting(&emitter, "Rotation Speed Variance", emitter.m_rotationSpeedVariance,
                      "Particle Emitter Particle Rotation Speed Variance");
        float_setting(&emitter, "Lifetime", emitter.m_lifetime, "Particle Emitter Particle Lifetime");
        float_setting(&emitter, "Lifetime Variance", emitter.m_lifetimeVariance,
                      "Particle Emitter Particle Lifetime Variance");
        float_setting(&emitter, "Fade In Duration", emitter.m_fadeInDuration,
                      "Particle Emitter Particle Fade In Duration");
        float_setting(&emitter, "Fade In Duration Variance", emitter.m_fadeInVariance,
                      "Particle Emitter Particle Fade In Duration Variance");
        float_setting(&emitter, "Fade Out Duration", emitter.m_fadeOutDuration,
                      "Particle Emitter Particle Fade Out Duration");
        float_setting(&emitter, "Fade Out Duration Variance", emitter.m_fadeOutVariance,
                      "Particle Emitter Particle Fade Out Duration Variance");
        ImGui::EndChild();
    }
    ImGui::Unindent(20.0f);
}
