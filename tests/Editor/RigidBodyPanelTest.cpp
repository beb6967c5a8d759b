// RigidBody's editor panel in a headless Dear ImGui frame: a check box click is one undoable entry, on the
// archetype and the instances that still hold its old value.
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "ImGuiFrame.h"
#include "Physics/RigidBody.h"

#include <memory>

namespace {

// Style defaults: a 19-pixel title bar, 8 pixels of padding, widgets 19 pixels high and 4 apart.
constexpr float GRAVITY_ROW = 19.0f + 8.0f + 23.0f + 9.5f;

void draw(RigidBody& body) {
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(300.0f, 400.0f));
    ImGui::Begin("Properties");
    display_properties_menu(body);
    ImGui::End();
}

class RigidBodyPanelTest : public EditorFixture {};

} // namespace

TEST_F(RigidBodyPanelTest, CheckBoxClickIsOneEntryOverTheArchetypesInstances) {
    auto archetype = std::make_shared<Object>("Crate", true);
    archetype->add_component<Transform>();
    RigidBody* const body = archetype->add_component<RigidBody>().get();
    const auto same = archetype->clone();
    const auto own = archetype->clone();
    own->get_component<RigidBody>()->set_using_gravity(false);
    ImGuiFrame frame;
    for (const bool down : {false, true, false}) {
        ImGuiFrame::mouse(15.0f, GRAVITY_ROW, down);
        draw(*body);
        frame.next_frame();
    }
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set RigidBody Apply Gravity");
    EXPECT_FALSE(body->is_using_gravity());
    EXPECT_FALSE(same->get_component<RigidBody>()->is_using_gravity());
    history().undo();
    EXPECT_TRUE(body->is_using_gravity());
    EXPECT_TRUE(same->get_component<RigidBody>()->is_using_gravity());
    EXPECT_FALSE(own->get_component<RigidBody>()->is_using_gravity());
}
