// Glow's panel in a headless Dear ImGui frame: drawing it records nothing; a click on its first check box
// records one undoable "Set Glow Enabled".
#include "EditorFixture.h"
#include "Editor/Panels/PropertyPanels.h"
#include "ImGuiFrame.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Glow.h"

#include <memory>

namespace {

class GlowPanelTest : public EditorFixture {
protected:
    // The panel alone in a window at the top-left corner, its first widget at about (8, 8).
    void draw_panel() {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 400.0f));
        ImGui::Begin("Glow", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        display_properties_menu(*m_glow);
        ImGui::End();
    }

    void SetUp() override {
        m_object = std::make_shared<Object>("Lamp");
        m_object->add_component<Transform>();
        m_glow = m_object->add_component<Glow>().get();
    }

    std::shared_ptr<Object> m_object;
    Glow* m_glow = nullptr;
};

TEST_F(GlowPanelTest, ClickOnEnabledIsOneUndoableCommand) {
    ImGuiFrame frame;
    draw_panel();
    frame.next_frame();
    draw_panel();
    EXPECT_TRUE(history().get_undo_list().empty());

    ImGuiFrame::mouse(14.0f, 16.0f, true);
    frame.next_frame();
    draw_panel();
    ImGuiFrame::mouse(14.0f, 16.0f, false);
    frame.next_frame();
    draw_panel();
    EXPECT_FALSE(m_glow->is_glow_enabled());
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set Glow Enabled");
    history().undo();
    EXPECT_TRUE(m_glow->is_glow_enabled());
}

} // namespace
