// Behavior's editor panel in a headless Dear ImGui frame: a number edit is one "Edit <label>" entry over the
// archetype's instances that still hold the old value, rows with equal or empty labels stay apart, and a
// script is removed by its button and attached again from the searched file list.
#include "Core/Log.h"
#include "Core/Object.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "ImGuiFrame.h"
#include "Scripting/Behavior.h"
#include "Scripting/ScriptFixture.h"

#include <imgui.h>

#include <memory>
#include <string>

namespace {

// Style defaults: a 19-pixel title bar, 8 pixels of padding, widgets 19 pixels high and 4 apart, text lines 13
// high. The first script's header line, then its property region (bordered, so padded by 8 again).
constexpr float ROW = 23.0f;
constexpr float FIRST_LINE = 19.0f + 8.0f;
constexpr float FIRST_PROPERTY = FIRST_LINE + ROW + 8.0f + 9.5f;
constexpr float FIELD_X = 80.0f;
const ImVec2 OUTSIDE(390.0f, 390.0f);

// Rows by label, then variable: "" (p_x), "" (p_y), "Max Speed" (p_MaxSpeed).
const char* const TUNING = "Tuning = { p_MaxSpeed = 4, p_x = 1, p_y = 2, p_Act = function() end }\n";

class BehaviorPanelTest : public EditorFixture {
protected:
    BehaviorPanelTest() {
        write_file(m_data.script("Tuning"), TUNING);
        m_behavior = m_archetype->add_component<Behavior>().get();
        m_behavior->init();
        m_behavior->load_script("Tuning", true);
    }

    // One frame of the panel; the first script's header is kept open.
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 400.0f));
        ImGui::Begin("Properties");
        if (!m_behavior->get_scripts().empty()) {
            ImGui::PushID(0);
            ImGui::GetStateStorage()->SetInt(ImGui::GetID(m_behavior->get_scripts().begin()->first.c_str()), 1);
            ImGui::PopID();
        }
        display_properties_menu(*m_behavior);
        ImGui::End();
        m_frame.next_frame();
    }
    void type_into(float y, const char* typed) {
        ImGuiFrame::type_into(ImVec2(FIELD_X, y), typed, OUTSIDE, [this] { draw(); });
    }
    void click(float x, float y) {
        for (const bool down : {false, true, false}) {
            ImGuiFrame::mouse(x, y, down);
            draw();
        }
    }
    double number(const Object& object, const char* variable) const {
        return object.get_component<Behavior>()->_get_number("Tuning", variable);
    }

    ScriptFixture m_data;
    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_archetype = std::make_shared<Object>("Runner", true);
    Behavior* m_behavior = nullptr;
};

} // namespace

TEST_F(BehaviorPanelTest, NumberEditIsOneEntryOverTheInstancesStillHoldingTheOldValue) {
    const auto same = m_archetype->clone();
    const auto own = m_archetype->clone();
    own->get_component<Behavior>()->_set_number("Tuning", "p_MaxSpeed", 9.0);
    draw();
    type_into(FIRST_PROPERTY + 2 * ROW, "7.5");
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Edit Max Speed");
    EXPECT_EQ(number(*m_archetype, "p_MaxSpeed"), 7.5);
    EXPECT_EQ(number(*same, "p_MaxSpeed"), 7.5);
    EXPECT_EQ(number(*own, "p_MaxSpeed"), 9.0);
    history().undo();
    EXPECT_EQ(number(*m_archetype, "p_MaxSpeed"), 4.0);
    EXPECT_EQ(number(*same, "p_MaxSpeed"), 4.0);
    EXPECT_EQ(number(*own, "p_MaxSpeed"), 9.0);
    history().redo();
    EXPECT_EQ(number(*m_archetype, "p_MaxSpeed"), 7.5);
    EXPECT_EQ(number(*same, "p_MaxSpeed"), 7.5);
    EXPECT_EQ(history().get_undo_list().size(), 1u);
}

TEST_F(BehaviorPanelTest, RowsWithEmptyLabelsStayApart) {
    draw();
    type_into(FIRST_PROPERTY + ROW, "8");
    EXPECT_EQ(number(*m_archetype, "p_y"), 8.0);
    EXPECT_EQ(number(*m_archetype, "p_x"), 1.0);
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Edit ");
    history().undo();
    EXPECT_EQ(number(*m_archetype, "p_y"), 2.0);
}

TEST_F(BehaviorPanelTest, RemovedByItsButtonAndAttachedAgainFromTheSearchedList) {
    draw();
    click(21.0f, FIRST_LINE + 6.5f);   // the remove button left of the header
    EXPECT_FALSE(m_behavior->has_script("Tuning"));
    EXPECT_TRUE(m_log.contains("Unloaded script 'Tuning.lua'"));
    // No script left: the "Scripts" header comes first, then "Search", then the file list.
    click(200.0f, FIRST_LINE + 9.5f);
    type_into(FIRST_LINE + ROW + 9.5f, "tUN");
    click(60.0f, FIRST_LINE + 2 * ROW + 8.0f + 6.5f);   // the list's first and only entry
    EXPECT_TRUE(m_behavior->has_script("Tuning"));
    EXPECT_EQ(number(*m_archetype, "p_MaxSpeed"), 4.0);
}

// Both lines the panel logs while a script's header is open name the panel as their call site.
TEST_F(BehaviorPanelTest, ItsLinesNameThePanel) {
    m_behavior->tell_raw("Tuning.p_List = {}");
    draw();
    EXPECT_EQ(m_log.site_of("Could not deduce type of var 'p_List'"), "Behavior::display_properties_menu");
    m_behavior->tell_raw("Tuning = 5");
    const size_t errors = m_log.count(LOG_LEVEL_ERROR);
    for (int frame = 0; frame < 3; ++frame) {
        draw();
    }
    EXPECT_EQ(m_log.site_of("Attempted to access bad table index 'Tuning'. Aborting."),
              "Behavior::display_properties_menu");
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), errors + 1) << "once, not every frame";
}
