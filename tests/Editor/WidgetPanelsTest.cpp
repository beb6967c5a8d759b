// The menu widgets' panels in a headless Dear ImGui frame: every widget that takes part in the menus' keyboard
// order shows its three navigation IDs, last in its panel; a typed ID applies, is recorded as one command named
// after its field, is saved with the widget, and undo and redo go back and forth.
#include "EditorFixture.h"
#include "Editor/Panels/PropertyPanels.h"
#include "ImGuiFrame.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Menus/Button.h"
#include "Menus/Checkbox.h"
#include "Menus/DropDownBox.h"
#include "Menus/MenuFocus.h"
#include "Menus/Slider.h"
#include "Scripting/Behavior.h"

#include <imgui.h>
#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class WidgetPanelsTest : public EditorFixture {
protected:
    WidgetPanelsTest() {
        m_object->add_component<Transform>();
        m_object->add_component<Sprite>();
        m_object->add_component<Behavior>();
    }

    // One frame of the widget's panel; the last row's centre, a little into its number, is remembered.
    template <class C>
    void draw(C& widget) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 600));
        ImGui::Begin("Properties");
        display_properties_menu(widget);
        const ImVec2 last = ImGui::GetItemRectMin();
        m_lastRow = ImVec2(last.x + 20, last.y + ImGui::GetFrameHeight() * 0.5f);
        ImGui::End();
        m_frame.next_frame();
    }

    // Types `typed` into the row `fromLast` rows above the panel's last, and leaves the field.
    void type_into(const std::function<void()>& drawPanel, int fromLast, const char* typed) {
        const ImVec2 row(m_lastRow.x, m_lastRow.y - fromLast * ImGui::GetFrameHeightWithSpacing());
        ImGuiFrame::type_into(row, typed, ImVec2(390, 590), drawPanel);
    }

    template <class C>
    void expect_ids_edited_undone_and_redone(C& widget) {
        MenuFocus& focus = widget.get_focus();
        focus.set_ids(1, 2, 0);
        const std::function<void()> drawPanel = [&] { draw(widget); };
        drawPanel();
        const struct {
            int fromLast;
            const char* typed;
            const char* command;
        } fields[] = {
            {2, "7", "Change Previous Button ID"},
            {1, "8", "Change Button ID"},
            {0, "9", "Change Next Button ID"},
        };
        for (const auto& field : fields) {
            SCOPED_TRACE(field.command);
            type_into(drawPanel, field.fromLast, field.typed);
            ASSERT_FALSE(history().get_undo_list().empty());
            EXPECT_EQ(history().get_undo_list().back()->m_name, field.command);
        }
        EXPECT_EQ(history().get_undo_list().size(), 3u);
        const auto ids = [&] { return std::vector<int>{focus.get_previous_id(), focus.get_id(), focus.get_next_id()}; };
        EXPECT_EQ(ids(), (std::vector<int>{7, 8, 9}));

        rapidjson::Document document;
        rapidjson::Value saved;
        widget.save(saved, document.GetAllocator());
        EXPECT_EQ(saved["Previous Button ID"].GetInt(), 7);
        EXPECT_EQ(saved["Button ID"].GetInt(), 8);
        EXPECT_EQ(saved["Next Button ID"].GetInt(), 9);

        for (int i = 0; i < 3; ++i) {
            history().undo();
        }
        EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2}));
        for (int i = 0; i < 3; ++i) {
            history().redo();
        }
        EXPECT_EQ(ids(), (std::vector<int>{7, 8, 9}));
    }

    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_object = std::make_shared<Object>("Menu");
    ImVec2 m_lastRow;
};

TEST_F(WidgetPanelsTest, ButtonIdsAreUndoableEdits) {
    expect_ids_edited_undone_and_redone(*m_object->add_component<Button>());
}

TEST_F(WidgetPanelsTest, CheckboxIdsAreUndoableEdits) {
    expect_ids_edited_undone_and_redone(*m_object->add_component<Checkbox>());
}

TEST_F(WidgetPanelsTest, SliderIdsAreUndoableEdits) {
    expect_ids_edited_undone_and_redone(*m_object->add_component<Slider>());
}

TEST_F(WidgetPanelsTest, DropDownBoxIdsAreUndoableEdits) {
    expect_ids_edited_undone_and_redone(*m_object->add_component<DropDownBox>());
}

} // namespace
