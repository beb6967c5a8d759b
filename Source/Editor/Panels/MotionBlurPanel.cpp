// MotionBlur's editor panel: the fade time, typed and recorded as one command when its field is left.
#include "Graphics/MotionBlur.h"

#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>

void display_properties_menu(MotionBlur& blur) {
    typed_number_property<MotionBlur, float>("Fade Time", "Set Fade Time", &blur, &MotionBlur::get_fade_time,
                                             &MotionBlur::set_fade_time, "%.3f");
}
