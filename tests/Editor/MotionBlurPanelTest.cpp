// MotionBlur's panel in a headless Dear ImGui frame: a fade time typed as 0 shows at once, is recorded as one
// "Set Fade Time" when the field is left, and undo and redo go through the setter, so the sibling BufferDraw's
// direct drawing follows the fade time each way.
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "Graphics/BufferDraw.h"
#include "Graphics/MotionBlur.h"
#include "ImGuiFrame.h"

#include <memory>

namespace {

class MotionBlurPanelTest : public EditorFixture {
protected:
    MotionBlurPanelTest() {
        m_object->add_component<Transform>();
        m_bufferDraw = m_object->add_component<BufferDraw>().get();
        m_blur = m_object->add_component<MotionBlur>().get();
        m_blur->set_fade_time(1.0f);   // blurring: the object draws through its buffer
    }

    // One frame of the panel, its only field on the first row.
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
        ImGui::Begin("Properties", nullptr, ImGuiWindowFlags_NoTitleBar);
        display_properties_menu(*m_blur);
        ImGui::End();
        m_frame.next_frame();
    }

    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_object = std::make_shared<Object>("Ghost");
    BufferDraw* m_bufferDraw = nullptr;
    MotionBlur* m_blur = nullptr;
};

const ImVec2 FADE_TIME(60.0f, 17.5f);
const ImVec2 OUTSIDE(290.0f, 190.0f);

} // namespace

TEST_F(MotionBlurPanelTest, TypedZeroIsOneEditAndUndoTurnsTheBlurBackOn) {
    ASSERT_FALSE(m_bufferDraw->get_draw_direct());
    ImGuiFrame::type_into(FADE_TIME, "0", OUTSIDE, [this] { draw(); });
    EXPECT_EQ(m_blur->get_fade_time(), 0.0f);
    EXPECT_TRUE(m_bufferDraw->get_draw_direct());
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set Fade Time");

    history().undo();
    EXPECT_EQ(m_blur->get_fade_time(), 1.0f);
    EXPECT_FALSE(m_bufferDraw->get_draw_direct());
    history().redo();
    EXPECT_EQ(m_blur->get_fade_time(), 0.0f);
    EXPECT_TRUE(m_bufferDraw->get_draw_direct());
}
