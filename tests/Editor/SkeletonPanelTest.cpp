// Skeleton's panel in a headless Dear ImGui frame: a name typed into "Skeleton Name" loads nothing while the
// field is held; leaving it loads that skeleton as one "Set Skeleton Data Name", and undo loads the previous
// one again.
#include "../Rig/RigFixture.h"
#include "TestSupport.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "Graphics/Skeleton.h"
#include "Graphics/SkeletonData.h"
#include "ImGuiFrame.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

class SkeletonPanelTest : public EditorFixture {
protected:
    SkeletonPanelTest() {
        // "Sprout" and a copy of it named "SproutB", each under its own export folder.
        for (const std::string name : {"Sprout", "SproutB"}) {
            const std::filesystem::path folder = m_assets.path() / name / "export";
            std::filesystem::create_directories(folder);
            for (const char* extension : {".atlas", ".json"}) {
                std::filesystem::copy_file(rig_test::SPROUT + extension, folder / (name + extension));
            }
        }
        SkeletonData::set_asset_folder(m_assets.str());
        m_object->add_component<Transform>();
        m_skeleton = m_object->add_component<Skeleton>().get();
        m_skeleton->set_skeleton_data_name("Sprout");
    }
    ~SkeletonPanelTest() override { SkeletonData::set_asset_folder("Assets/"); }

    // One frame of the panel; "Skeleton Name" is its first row.
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 200.0f));
        ImGui::Begin("Properties", nullptr, ImGuiWindowFlags_NoTitleBar);
        display_properties_menu(*m_skeleton);
        ImGui::End();
        m_frame.next_frame();
    }
    void mouse(ImVec2 at, bool down) {
        ImGuiFrame::mouse(at.x, at.y, down);
        draw();
    }
    std::string loaded() const {
        return m_skeleton->get_skeleton_data() ? m_skeleton->get_skeleton_data()->get_name() : std::string();
    }

    rig_test::FakeHooks m_hooks;
    TempFolder m_assets;
    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_object = std::make_shared<Object>("Sprouting");
    Skeleton* m_skeleton = nullptr;
};

// Right of the name's text, so typing appends.
const ImVec2 NAME_END(200.0f, 17.5f);
const ImVec2 OUTSIDE(390.0f, 190.0f);

} // namespace

TEST_F(SkeletonPanelTest, NameLoadsOnlyWhenTheFieldIsLeftAndUndoLoadsThePreviousOne) {
    ASSERT_EQ(loaded(), "Sprout");
    const std::string typedJson = m_assets.str() + "SproutB/export/SproutB.json";
    mouse(NAME_END, true);
    mouse(NAME_END, false);
    ImGui::GetIO().AddInputCharactersUTF8("B");
    draw();
    EXPECT_EQ(m_skeleton->get_skeleton_name(), "SproutB");   // shown while typing
    EXPECT_EQ(loaded(), "Sprout");
    EXPECT_EQ(m_hooks.reads(typedJson), 0);
    EXPECT_TRUE(history().get_undo_list().empty());

    mouse(OUTSIDE, true);
    mouse(OUTSIDE, false);
    EXPECT_EQ(loaded(), "SproutB");
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set Skeleton Data Name");

    history().undo();
    EXPECT_EQ(m_skeleton->get_skeleton_name(), "Sprout");
    EXPECT_EQ(loaded(), "Sprout");
    history().redo();
    EXPECT_EQ(loaded(), "SproutB");
}
