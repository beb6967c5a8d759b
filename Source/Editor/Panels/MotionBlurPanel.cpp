// MotionBlur's editor panel: the fade time, shown at once while edited and recorded as one command when left.
#include "Graphics/MotionBlur.h"

#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>

void display_properties_menu(MotionBlur& blur) {
    static LiveEdit<MotionBlur, float> s_fadeTime;
    float fadeTime = blur.get_fade_time();
    const bool changed = ImGui::InputFloat("Fade Time", &fadeTime, 0.0f, 0.0f, "%.3f");
    s_fadeTime.update(&blur, &MotionBlur::set_fade_time, &MotionBlur::get_fade_time, fadeTime, changed,
                      ImGui::IsItemDeactivatedAfterEdit(), "Set Fade Time");
}
