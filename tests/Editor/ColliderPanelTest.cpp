// The colliders' editor panels through the object's panel in a headless Dear ImGui frame: an object holding a
// box and a circle shows two "Offset" and two "Layer" fields that keep their edits apart, an archetype's layer
// edit reaches the instances' collider of the same shape only, the radius keeps the stored y, and a typed
// number that reads as infinity is refused.
#include "Core/ComponentRegistry.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "ImGuiFrame.h"
#include "Physics/BoxCollider.h"
#include "Physics/CircleCollider.h"

#include <imgui.h>

#include <memory>

namespace {

// Style defaults: a 19-pixel title bar, 8 pixels of padding, widgets 19 pixels high and 4 apart; an archetype's
// components start below its name and archetype lines. Every header is open and every component panel has
// five rows, so each component takes six rows.
constexpr float ROW = 23.0f;
constexpr float FIRST_HEADER = 19.0f + 8.0f + ROW + 17.0f;
const ImVec2 OUTSIDE(290.0f, 690.0f);

// The rows of the shapes' panels, and the two fields of a pair.
enum PanelRow { GHOST, ONE_WAY, LAYER, SIZE, OFFSET };
constexpr float FIRST_FIELD_X = 50.0f;
constexpr float SECOND_FIELD_X = 150.0f;

class ColliderPanelTest : public EditorFixture {
protected:
    ColliderPanelTest() {
        m_archetype->add_component<Transform>();
        m_box = m_archetype->add_component<BoxCollider>().get();
        m_circle = m_archetype->add_component<CircleCollider>().get();
        objects().add_archetype(m_archetype);
        m_instance = m_archetype->clone();
        objects().add_object(false, m_instance);
    }

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 700.0f));
        ImGui::Begin("Properties");
        for (const auto& [typeId, component] : m_archetype->get_components()) {
            ImGui::PushID(typeId);
            ImGui::GetStateStorage()->SetInt(ImGui::GetID(get_type_name(typeId).c_str()), 1);
            ImGui::PopID();
        }
        display_properties_menu(*m_archetype);
        ImGui::End();
        m_frame.next_frame();
    }

    // The middle of a row of a collider's panel.
    ImVec2 at(const Collider* collider, PanelRow row, float x = FIRST_FIELD_X) const {
        int block = 0;
        for (const auto& [typeId, component] : m_archetype->get_components()) {
            if (component.get() == collider) {
                break;
            }
            ++block;
        }
        return ImVec2(x, FIRST_HEADER + (6.0f * block + 1.0f + static_cast<float>(row)) * ROW + 9.5f);
    }

    void type_into(ImVec2 field, const char* typed) {
        ImGuiFrame::type_into(field, typed, OUTSIDE, [this] { draw(); });
    }

    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_archetype = std::make_shared<Object>("Bumper", true);
    std::shared_ptr<Object> m_instance;
    BoxCollider* m_box = nullptr;
    CircleCollider* m_circle = nullptr;
};

} // namespace

TEST_F(ColliderPanelTest, TwoCollidersKeepTheirOffsetsApart) {
    draw();
    type_into(at(m_box, OFFSET), "3");
    type_into(at(m_circle, OFFSET, SECOND_FIELD_X), "5");
    EXPECT_EQ(m_box->get_offset(), glm::vec2(3.0f, 0.0f));
    EXPECT_EQ(m_circle->get_offset(), glm::vec2(0.0f, 5.0f));
    ASSERT_EQ(history().get_undo_list().size(), 2u);
    EXPECT_EQ(history().get_undo_list().front()->m_name, "Set BoxCollider Offset");
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set CircleCollider Offset");
    // A plain value command: the instance keeps its own.
    EXPECT_EQ(m_instance->get_component<BoxCollider>()->get_offset(), glm::vec2(0.0f));
    history().undo();
    EXPECT_EQ(m_circle->get_offset(), glm::vec2(0.0f));
    EXPECT_EQ(m_box->get_offset(), glm::vec2(3.0f, 0.0f));
    history().undo();
    EXPECT_EQ(m_box->get_offset(), glm::vec2(0.0f));
}

// The later collider in the object's order: a lookup by group would find the other one first.
TEST_F(ColliderPanelTest, LayerEditReachesTheInstancesColliderOfTheSameShapeOnly) {
    const bool circleLast = m_circle->get_type_id() > m_box->get_type_id();
    Collider* const edited = circleLast ? static_cast<Collider*>(m_circle) : m_box;
    Collider* const other = circleLast ? static_cast<Collider*>(m_box) : m_circle;
    const auto counterpart = [this](const Collider* collider) {
        return static_cast<Collider*>(m_instance->get_component(collider->get_type_id()));
    };
    draw();
    type_into(at(edited, LAYER), "7");
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Collision Layer");
    EXPECT_EQ(edited->get_collision_layer(), 7);
    EXPECT_EQ(counterpart(edited)->get_collision_layer(), 7);
    EXPECT_EQ(other->get_collision_layer(), 0);
    EXPECT_EQ(counterpart(other)->get_collision_layer(), 0);
    history().undo();
    EXPECT_EQ(edited->get_collision_layer(), 0);
    EXPECT_EQ(counterpart(edited)->get_collision_layer(), 0);
}

TEST_F(ColliderPanelTest, RadiusKeepsTheStoredYAndInfinityIsRefused) {
    m_circle->set_scale(glm::vec2(1.0f, 7.0f));
    draw();
    type_into(at(m_circle, SIZE), "2");
    EXPECT_EQ(m_circle->get_scale(), glm::vec2(2.0f, 7.0f));
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set CircleCollider Size");
    type_into(at(m_box, SIZE, SECOND_FIELD_X), "1e39");
    EXPECT_EQ(m_box->get_scale(), glm::vec2(1.0f));
    EXPECT_EQ(history().get_undo_list().size(), 1u);
    history().undo();
    EXPECT_EQ(m_circle->get_scale(), glm::vec2(1.0f, 7.0f));
}
