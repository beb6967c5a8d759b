// The text component's panel driven through a Dear ImGui frame: typing into a text field shows at once and
// leaving it records one undoable edit, each field with its own old value.
#include "EditorFixture.h"
#include "Editor/Panels/PropertyPanels.h"
#include "ImGuiFrame.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/SpriteText.h"

#include <imgui.h>

#include <memory>
#include <string>

namespace {

class SpriteTextPanelTest : public EditorFixture {
protected:
    SpriteTextPanelTest() {
        m_object->add_component<Transform>();
        m_text = m_object->add_component<SpriteText>().get();
        m_text->set_text("Old");
        m_text->set_font_name("DejaVuSans");
    }

    // One frame of the panel in a window at the top-left corner; the rows' centres are remembered.
    void draw_panel() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("Properties");
        display_properties_menu(*m_text);
        // The last row is "Font Name"; "Text" is the row above it. Clicks land right of the text, at its end.
        const ImVec2 last = ImGui::GetItemRectMin();
        m_fontNameRow = ImVec2(last.x + 300, last.y + ImGui::GetFrameHeight() * 0.5f);
        m_textRow = ImVec2(m_fontNameRow.x, m_fontNameRow.y - ImGui::GetFrameHeightWithSpacing());
        ImGui::End();
        m_frame.next_frame();
    }

    // Into the field at `row`, and out again by a click at the window's far corner.
    void type_into(ImVec2 row, const char* typed) {
        ImGuiFrame::type_into(row, typed, ImVec2(590, 390), [this] { draw_panel(); });
    }

    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_object = std::make_shared<Object>("Caption");
    SpriteText* m_text = nullptr;
    ImVec2 m_textRow;
    ImVec2 m_fontNameRow;
};

TEST_F(SpriteTextPanelTest, EachTextFieldRecordsItsOwnEditWithItsOwnOldValue) {
    draw_panel();
    type_into(m_textRow, "er");
    EXPECT_EQ(m_text->get_text(), "Older");
    type_into(m_fontNameRow, "X");
    EXPECT_EQ(m_text->get_font_name(), "DejaVuSansX");
    ASSERT_EQ(history().get_undo_list().size(), 2u);
    EXPECT_EQ(history().get_undo_list().front()->m_name, "Set Sprite Text");
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set Font Name");

    history().undo();
    EXPECT_EQ(m_text->get_font_name(), "DejaVuSans");
    EXPECT_EQ(m_text->get_text(), "Older");
    history().undo();
    EXPECT_EQ(m_text->get_text(), "Old");
    history().redo();
    EXPECT_EQ(m_text->get_text(), "Older");
}

} // namespace
