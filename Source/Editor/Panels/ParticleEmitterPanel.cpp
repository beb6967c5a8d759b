// ParticleEmitter's editor panel: texture, colour and switches (undoable, carried to an archetype's
// instances), a burst on demand, and the emitter and particle settings, typed and recorded as one command on
// this emitter alone when their field is left.
#include "Graphics/ParticleEmitter.h"

#include "Editor/Commands/CommandHistory.h"
#include "Editor/Panels/LiveEdit.h"
#include "Editor/Commands/PropertyCommand.h"
#include "Editor/Panels/PropertyFields.h"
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

// Shared by the burst's Time field and the settings below, so their numbers show with three
// decimals.
const char* const FLOAT_FORMAT = "%.3f";

// A decimal count; anything unreadable or out of range is 0.
int parse_count(const std::string& text) {
    // Stays 0 when nothing can be read, for instance from an empty field.
    int count = 0;
    // from_chars skips no leading blanks and stops at the first character that is no digit, so the
    // text counts as a number only if the stop is also its end. "12" gives 12; "12a" stops at the
    // a and gives 0, as does " 12"; a number too large for int sets the error and gives 0 as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() ? count : 0;
}

// A setting is a plain member: read through its address, written by a setter made from it.
template <class T>
void typed_setting(ParticleEmitter* emitter, const char* label, T ParticleEmitter::*setting,
                   const char* undoName) {
    // The member pointer is captured by value and the emitter comes in as an argument, so the
    // setter refers to nothing local to this call and can outlive it inside a command.
    const auto set = [setting](ParticleEmitter* target, const T& value) { target->*setting = value; };
    // The member pointer itself serves as the getter, since invoking it on an emitter yields the
    // member. T is deduced from it, so one helper covers settings of different types. The false
    // keeps the edit on this emitter.
    typed_number_property<ParticleEmitter, T, false>(label, undoName, emitter, setting, set, FLOAT_FORMAT);
}

// A click is a complete edit, so no LiveEdit is needed here. The box changes only a local copy:
// the emitter still holds its old value when the command is pushed, the same state LiveEdit
// restores before it records.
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
        // An empty answer means nothing was picked this frame, and the name stays as it is.
        if (const std::string chosen = texture_file_list("Particle Files", emitter.m_textureName); !chosen.empty()) {
            emitter.m_textureName = chosen;
        }
    }
    // The name carries neither folder nor extension: "spark" becomes "Assets/Textures/spark.png".
    const std::string path = "Assets/Textures/" + emitter.m_textureName + ".png";
    // Comparing paths each frame catches a new name whether it was typed, picked or set elsewhere,
    // and spares the fetch while it is unchanged. The null test must come first, as get_path needs
    // a texture.
    if (!emitter.m_texture || emitter.m_texture->get_path() != path) {
        emitter.m_texture = TextureMgr::get_instance().get_texture(path, TextureMgr::standard_params());
    }
    // 2. Colour and switches.
    static LiveEdit<ParticleEmitter, glm::vec4> s_color;
    // Read again each frame, so the widget also follows changes made outside it, such as an undo.
    glm::vec4 color = emitter.get_color();
    const bool changed = ImGui::ColorEdit4("Color", &color.x);
    // Must directly follow the colour widget, because IsItemDeactivatedAfterEdit asks about the
    // last item drawn. Dragging red from 1 over 0.5 to 0.2 shows each step; on release 1 is put
    // back and a single command to 0.2 is recorded. The edit in progress is shared by all
    // emitters' panels, but LiveEdit finishes it on its own target when another emitter is shown.
    s_color.update(&emitter, &ParticleEmitter::set_color, &ParticleEmitter::get_color, color, changed,
                   ImGui::IsItemDeactivatedAfterEdit(), "Set ParticleEmitter Color");
    check_box(&emitter, "Use Texture", &ParticleEmitter::set_use_texture, &ParticleEmitter::get_use_texture,
              "Set ParticleEmitter Use Texture");
    ImGui::SameLine();
    check_box(&emitter, "Use Color", &ParticleEmitter::set_use_color, &ParticleEmitter::get_use_color,
              "Set ParticleEmitter Use Color");
    // 3. A burst on Enter, shared by every emitter's panel.
    static float s_time = 0.0f;
    // Kept as text between frames and read as a number only when Enter is pressed, so the same
    // burst can be repeated.
    static std::string s_count;
    // The zero steps leave out the plus and minus buttons.
    ImGui::InputFloat("Time", &s_time, 0.0f, 0.0f, FLOAT_FORMAT);
    // With this flag the field answers true on Enter, not on each keystroke, so typing "12" does
    // not first emit 1 particle.
    if (ImGui::InputText("Emit Particles", &s_count, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // Called directly, so a burst leaves no entry in the history.
        emitter.emit(parse_count(s_count), s_time);
    }
    // 4. The settings.
    ImGui::Indent(20.0f);
    if (ImGui::CollapsingHeader("Emitter")) {
        // Zero width takes the space that is left; rows beyond the fixed height scroll. The labels
        // double as widget IDs, so they must differ within this child.
        ImGui::BeginChild("Emitter Variables", ImVec2(0.0f, 110.0f), true);
        typed_setting(&emitter, "Offset", &ParticleEmitter::m_offset, "Set ParticleEmitter Offset");
        typed_setting(&emitter, "Offset Variance", &ParticleEmitter::m_offsetVariance,
                      "Set ParticleEmitter Offset Variance");
        typed_setting(&emitter, "Direction", &ParticleEmitter::m_emitDirection,
                      "Set ParticleEmitter Emit Direction");
        typed_setting(&emitter, "Direction Variance", &ParticleEmitter::m_emitDirectionVariance,
                      "Set ParticleEmitter Emit Direction Variance");
        typed_setting(&emitter, "Rate", &ParticleEmitter::m_emitRate, "Set ParticleEmitter Emit Rate");
        typed_setting(&emitter, "Rate Variance", &ParticleEmitter::m_emitRateVariance,
                      "Set ParticleEmitter Emit Rate Variance");
        // Needed whatever BeginChild answered, which is why its result is not tested.
        ImGui::EndChild();
    }
    if (ImGui::CollapsingHeader("Particles")) {
        // A child window of its own gives these rows a separate ID scope from the emitter's.
        ImGui::BeginChild("Particle Variables", ImVec2(0.0f, 200.0f), true);
        typed_setting(&emitter, "Scale", &ParticleEmitter::m_particleScale, "Particle Emitter Particle Scale");
        typed_setting(&emitter, "Scale Variance", &ParticleEmitter::m_particleScaleVariance,
                      "Particle Emitter Particle Scale Variance");
        typed_setting(&emitter, "Speed", &ParticleEmitter::m_particleSpeed, "Particle Emitter Particle Speed");
        typed_setting(&emitter, "Speed Variance", &ParticleEmitter::m_particleSpeedVariance,
                      "Particle Emitter Particle Speed Variance");
        typed_setting(&emitter, "Speed Decay", &ParticleEmitter::m_speedDecay,
                      "Particle Emitter Particle Speed Decay");
        typed_setting(&emitter, "Speed Decay Variace", &ParticleEmitter::m_speedDecayVariance,
                      "Particle Emitter Particle Speed Decay Variance");
        typed_setting(&emitter, "Angular Velocity", &ParticleEmitter::m_angularVelocity,
                      "Particle Emitter Particle Angular Velocity");
        typed_setting(&emitter, "Angular Velocity Variance", &ParticleEmitter::m_angularVelocityVariance,
                      "Particle Emitter Particle Angular Velocity Variance");
        typed_setting(&emitter, "Rotation Speed", &ParticleEmitter::m_rotationSpeed,
                      "Particle Emitter Particle Rotation Speed");
        typed_setting(&emitter, "Rotation Speed Variance", &ParticleEmitter::m_rotationSpeedVariance,
                      "Particle Emitter Particle Rotation Speed Variance");
        typed_setting(&emitter, "Lifetime", &ParticleEmitter::m_lifetime, "Particle Emitter Particle Lifetime");
        typed_setting(&emitter, "Lifetime Variance", &ParticleEmitter::m_lifetimeVariance,
                      "Particle Emitter Particle Lifetime Variance");
        typed_setting(&emitter, "Fade In Duration", &ParticleEmitter::m_fadeInDuration,
                      "Particle Emitter Particle Fade In Duration");
        typed_setting(&emitter, "Fade In Duration Variance", &ParticleEmitter::m_fadeInVariance,
                      "Particle Emitter Particle Fade In Duration Variance");
        typed_setting(&emitter, "Fade Out Duration", &ParticleEmitter::m_fadeOutDuration,
                      "Particle Emitter Particle Fade Out Duration");
        typed_setting(&emitter, "Fade Out Duration Variance", &ParticleEmitter::m_fadeOutVariance,
                      "Particle Emitter Particle Fade Out Duration Variance");
        ImGui::EndChild();
    }
    // Stands outside both headers so that the indent is taken back even when they are closed;
    // otherwise whatever is drawn next in the window would be shifted.
    ImGui::Unindent(20.0f);
}
