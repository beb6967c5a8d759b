// Transform's editor panel in a headless Dear ImGui frame: a typed number applies when its field is left or
// Enter is pressed, as one edit; a typed depth re-sorts the space, also when the edit is undone and redone; a
// typed value that reads as infinity is refused whole.
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "ImGuiFrame.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class TransformPanelTest : public EditorFixture {
protected:
    static void draw(Transform& transform) {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 400.0f));
        ImGui::Begin("Properties");
        display_properties_menu(transform);
        ImGui::End();
    }
    static void click(ImGuiFrame& frame, Transform& transform, float x, float y) {
        for (const bool down : {false, true, false}) {
            ImGuiFrame::mouse(x, y, down);
            draw(transform);
            frame.next_frame();
        }
    }
    static void type(ImGuiFrame& frame, Transform& transform, const std::string& text) {
        for (const char typed : text) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(typed));
            draw(transform);
            frame.next_frame();
        }
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const auto& object : objects().get_objects()) {
            names.push_back(object->get_name());
        }
        return names;
    }
    std::shared_ptr<Object> add(const std::string& name, float depth) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>(glm::vec3(0.0f, 0.0f, depth));
        objects().add_object(false, object);
        return object;
    }
};

// The third of the translation's three fields (the depth), on the panel's first row.
constexpr float DEPTH_X = 150.0f;
constexpr float FIRST_ROW = 19.0f + 8.0f + 9.5f;

} // namespace

TEST_F(TransformPanelTest, DepthEditKeepsTheSpaceInOrderThroughUndoAndRedo) {
    const auto a = add("A", 0.0f);
    add("B", 1.0f);
    Transform& transform = *a->get_component<Transform>();
    ImGuiFrame frame;
    click(frame, transform, DEPTH_X, FIRST_ROW);   // the field's text is all selected
    type(frame, transform, "5");
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "B"}));   // nothing changes while typed
    click(frame, transform, 150.0f, 390.0f);
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set Transform Translation");
    EXPECT_EQ(transform.get_position().z, 5.0f);
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "A"}));
    history().undo();
    EXPECT_EQ(transform.get_position().z, 0.0f);
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "B"}));
    history().redo();
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(TransformPanelTest, TypedNumberAppliesWhenLeftAndOneTooLargeIsRefusedWhole) {
    struct Case {
        std::string typed;
        bool enter;          // left with Enter, else with a click outside
        float depth;         // after leaving
        size_t entries;
        size_t warnings;
    };
    const Case cases[] = {
        {"7", false, 7.0f, 1, 0},
        {"-2.5", true, -2.5f, 1, 0},
        {"1e39", false, 0.0f, 0, 1},             // its "1e3" on the way is no value
        {std::string(40, '9'), true, 0.0f, 0, 1}, // 38 nines are a float, the 39th reads as infinity
        {"0", false, 0.0f, 0, 0},                // the value it holds: nothing to record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        history().clear();
        const LogCapture log;
        const auto a = add("A", 0.0f);
        Transform& transform = *a->get_component<Transform>();
        ImGuiFrame frame;
        click(frame, transform, DEPTH_X, FIRST_ROW);
        type(frame, transform, c.typed);
        EXPECT_EQ(transform.get_position().z, 0.0f) << "nothing while typed";
        if (c.enter) {
            ImGuiIO& io = ImGui::GetIO();
            io.KeyMap[ImGuiKey_Enter] = 13;
            for (const bool down : {true, false, false}) {
                io.KeysDown[13] = down;
                draw(transform);
                frame.next_frame();
            }
        } else {
            click(frame, transform, 150.0f, 390.0f);
        }
        EXPECT_EQ(transform.get_position().z, c.depth);
        EXPECT_EQ(history().get_undo_list().size(), c.entries);
        EXPECT_EQ(log.count(LOG_LEVEL_WARNING), c.warnings);
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
        objects().clear();
    }
}
