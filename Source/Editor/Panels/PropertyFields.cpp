/*
 * Draws the number fields and the remove button the property panels share, and decides which typed
 * numbers are taken. Within typed_number_property, input_numbers edits a copy of the value while
 * finite_number serves as the accept step, so an edit passes both before a setter sees it. The
 * finite_number overloads lead to one template that works on a plain run of numbers.
 */
#include "Editor/Panels/PropertyFields.h"

#include "Core/Log.h"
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

// `numbers` must point at the `count` numbers inside `typed`. One bad number refuses them all: (1,
// infinity, 3) gives nullopt, not a partly applied vector.
template <class T, class N>
std::optional<T> finite_or_refused(const T& typed, const N* numbers, int count) {
    if (all_finite(numbers, count)) {
        return typed;
    }
    LOG_WARNING("A typed number is too large to hold; the value stays as it was");
    return std::nullopt;
}

} // namespace

bool remove_button() {
    if (!g_removeIconTexture) {
        return ImGui::SmallButton("X");
    }
    // Widened to pointer size first, as the id is narrower than the pointer-sized handle the cast
    // expects.
    const auto icon = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_removeIconTexture->get_id()));
    return ImGui::ImageButton(icon, ImVec2(13.0f, 13.0f));
}

bool input_numbers(const char* label, float& value, const char* format) {
    return ImGui::InputScalar(label, ImGuiDataType_Float, &value, nullptr, nullptr, format, SCIENTIFIC);
}

bool input_numbers(const char* label, double& value, const char* format) {
    return ImGui::InputScalar(label, ImGuiDataType_Double, &value, nullptr, nullptr, format, SCIENTIFIC);
}

bool input_numbers(const char* label, glm::vec2& values, const char* format) {
    // ImGui steps through consecutive floats starting at x, so the count must match the vector's
    // size.
    return ImGui::InputScalarN(label, ImGuiDataType_Float, &values.x, 2, nullptr, nullptr, format, SCIENTIFIC);
}

bool input_numbers(const char* label, glm::vec3& values, const char* format) {
    return ImGui::InputScalarN(label, ImGuiDataType_Float, &values.x, 3, nullptr, nullptr, format, SCIENTIFIC);
}

std::optional<float> finite_number(const float& typed) { return finite_or_refused(typed, &typed, 1); }
std::optional<double> finite_number(const double& typed) { return finite_or_refused(typed, &typed, 1); }
std::optional<glm::vec2> finite_number(const glm::vec2& typed) { return finite_or_refused(typed, &typed.x, 2); }
std::optional<glm::vec3> finite_number(const glm::vec3& typed) { return finite_or_refused(typed, &typed.x, 3); }
