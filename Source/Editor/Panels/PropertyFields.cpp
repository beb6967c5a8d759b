#include "Editor/Panels/PropertyFields.h"

#include "Editor/LevelEditor.h"
#include "Graphics/Texture.h"

#include <cmath>
#include <cstdint>

namespace {

// "1e39" may be typed as well as its digits.
constexpr ImGuiInputTextFlags SCIENTIFIC = ImGuiInputTextFlags_CharsScientific;

template <class T>
bool all_finite(const T* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool remove_button() {
    if (!g_removeIconTexture) {
        return ImGui::SmallButton("X");
    }
    const auto icon = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_removeIconTexture->get_id()));
    return ImGui::ImageButton(icon, ImVec2(13.0f, 13.0f));
}

bool input_finite(const char* label, float* values, int count, const char* format) {
    return ImGui::InputScalarN(label, ImGuiDataType_Float, values, count, nullptr, nullptr, format, SCIENTIFIC) &&
           all_finite(values, count);
}

bool input_finite(const char* label, double* value, const char* format) {
    return ImGui::InputScalar(label, ImGuiDataType_Double, value, nullptr, nullptr, format, SCIENTIFIC) &&
           all_finite(value, 1);
}
