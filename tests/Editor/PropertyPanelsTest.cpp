// The panel table: every registered component type with settings draws its panel through the Component
// overload (a type left out of the table would show an empty header), and the types without settings draw
// nothing.
#include "Core/ComponentRegistry.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "ImGuiFrame.h"

#include <memory>
#include <set>
#include <string>

namespace {

const std::set<std::string> WITHOUT_PANEL = {"BufferDraw", "Trampoline"};

// The component tests register types of their own, named "Test...", in the same program.
bool is_test_type(const std::string& name) { return name.rfind("Test", 0) == 0; }

// How far the panel of a fresh copy of the prototype moves the window's cursor down.
float panel_height(const Component& prototype) {
    const std::shared_ptr<Component> component = prototype.clone_shared();
    ImGui::SetNextWindowSize(ImVec2(400.0f, 1000.0f));
    ImGui::Begin("Properties");
    const float top = ImGui::GetCursorPosY();
    display_properties_menu(*component);
    const float height = ImGui::GetCursorPosY() - top;
    ImGui::End();
    return height;
}

class PropertyPanelsTest : public EditorFixture {};

} // namespace

TEST_F(PropertyPanelsTest, EveryComponentTypeWithSettingsHasAPanelInTheTable) {
    ImGuiFrame frame;
    ASSERT_FALSE(get_component_registry().empty());
    for (const auto& [name, prototype] : get_component_registry()) {
        SCOPED_TRACE(name);
        if (is_test_type(name)) {
            continue;
        }
        if (WITHOUT_PANEL.count(name)) {
            EXPECT_EQ(panel_height(*prototype), 0.0f);
        } else {
            EXPECT_GT(panel_height(*prototype), 0.0f);
        }
        frame.next_frame();
    }
}
