// Glow's panel in a headless Dear ImGui frame: drawing it records nothing; a click on its first check box
// records one undoable "Set Glow Enabled"; every other widget records one edit under its own name that undo
// and redo take back and forth.
#include "EditorFixture.h"
#include "Editor/Panels/PropertyPanels.h"
#include "ImGuiFrame.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Glow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    // One frame of the panel with the mouse at `at`, the left button down or up.
    void frame_with_mouse(ImGuiFrame& frame, ImVec2 at, bool down) {
        ImGuiFrame::mouse(at.x, at.y, down);
        draw_panel();
        frame.next_frame();
    }

    std::shared_ptr<Object> m_object;
    Glow* m_glow = nullptr;
};

// How a widget is edited: a click on a check box; "3" typed into a number field (a click selects its text);
// a colour's red channel dragged 60 pixels to the left.
enum class Edit { CLICK, TYPE_THREE, DRAG_LEFT };

struct WidgetCase {
    int row;   // one widget per row, from the top
    Edit edit;
    const char* undoName;
    std::function<float(const Glow&)> read;   // the value the widget edits (a pair's x, a colour's red)
};

// Rows are 19 pixels high and 4 apart below 8 pixels of padding; fields are hit at x = 40 (a pair's first).
ImVec2 row_centre(int row) { return ImVec2(40.0f, 8.0f + 23.0f * static_cast<float>(row) + 9.5f); }

const ImVec2 OUTSIDE(390.0f, 390.0f);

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

TEST_F(GlowPanelTest, EveryOtherWidgetRecordsOneEditUnderItsNameAndUndoRedoTakeItBackAndForth) {
    const std::vector<WidgetCase> cases = {
        {1, Edit::TYPE_THREE, "Set Glow Radius", [](const Glow& g) { return g.get_radius(); }},
        {2, Edit::TYPE_THREE, "Set Glow Offset", [](const Glow& g) { return g.get_offset().x; }},
        {3, Edit::DRAG_LEFT, "Set Glow Color", [](const Glow& g) { return g.get_color().r; }},
        {4, Edit::TYPE_THREE, "Set Glow Pulse Time", [](const Glow& g) { return g.get_pulse_time(); }},
        {5, Edit::TYPE_THREE, "Set Glow Pulse Range", [](const Glow& g) { return g.get_pulse_range(); }},
        {6, Edit::TYPE_THREE, "Set Glow Pulse Strength", [](const Glow& g) { return g.get_pulse_strength(); }},
        {7, Edit::CLICK, "Set Particle Glow Enabled",
         [](const Glow& g) { return g.is_particle_glow_enabled() ? 1.0f : 0.0f; }},
        {8, Edit::TYPE_THREE, "Set Particle Glow Radius", [](const Glow& g) { return g.get_particle_radius(); }},
        {9, Edit::TYPE_THREE, "Set Particle Glow Offset", [](const Glow& g) { return g.get_particle_offset().x; }},
        {10, Edit::DRAG_LEFT, "Set Particle Glow Color", [](const Glow& g) { return g.get_particle_color().r; }},
    };
    for (const WidgetCase& widget : cases) {
        SCOPED_TRACE(widget.undoName);
        SetUp();
        history().clear();
        const float before = widget.read(*m_glow);
        const ImVec2 at = row_centre(widget.row);
        ImGuiFrame frame;
        frame_with_mouse(frame, at, false);
        frame_with_mouse(frame, at, true);
        if (widget.edit == Edit::TYPE_THREE) {
            frame_with_mouse(frame, at, false);
            ImGui::GetIO().AddInputCharacter('3');
            frame_with_mouse(frame, at, false);
            EXPECT_EQ(widget.read(*m_glow), before);   // typed: taken only when left
            EXPECT_TRUE(history().get_undo_list().empty());
            frame_with_mouse(frame, OUTSIDE, true);
            frame_with_mouse(frame, OUTSIDE, false);
        } else if (widget.edit == Edit::CLICK) {
            frame_with_mouse(frame, at, false);   // a check box takes the click as the button comes up
        } else {
            for (float dx = 10.0f; dx <= 60.0f; dx += 10.0f) {
                frame_with_mouse(frame, ImVec2(at.x - dx, at.y), true);
            }
            EXPECT_TRUE(history().get_undo_list().empty());
            frame_with_mouse(frame, ImVec2(at.x - 60.0f, at.y), false);
        }
        frame_with_mouse(frame, OUTSIDE, false);

        const float after = widget.read(*m_glow);
        EXPECT_NE(after, before);
        if (widget.edit == Edit::TYPE_THREE) {
            EXPECT_EQ(after, 3.0f);
        }
        ASSERT_EQ(history().get_undo_list().size(), 1u);
        EXPECT_EQ(history().get_undo_list().back()->m_name, widget.undoName);
        history().undo();
        EXPECT_EQ(widget.read(*m_glow), before);
        history().redo();
        EXPECT_EQ(widget.read(*m_glow), after);
    }
}

} // namespace
