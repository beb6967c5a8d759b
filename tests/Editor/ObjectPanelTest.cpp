// The object's editor panel in headless Dear ImGui frames: the name edit as one undoable entry, removing a
// component from an archetype and its instances in one step, the Transform kept, and what Create Archetype
// refuses.
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "Graphics/Sprite.h"
#include "ImGuiFrame.h"
#include "Menus/Checkbox.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Style defaults: a 19-pixel title bar and 8 pixels of padding; widgets 19 pixels high, 4 apart; text 13.
constexpr float NAME_ROW = 19.0f + 8.0f + 9.5f;
constexpr float BELOW_TEXTS_ROW = 19.0f + 8.0f + 23.0f + 17.0f + 9.5f;   // below the name and archetype lines

class ObjectPanelTest : public EditorFixture {
protected:
    static void draw(Object& object) {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 400.0f));
        ImGui::Begin("Properties");
        display_properties_menu(object);
        ImGui::End();
    }
    static void click(ImGuiFrame& frame, Object& object, float x, float y) {
        for (const bool down : {false, true, false}) {
            ImGuiFrame::mouse(x, y, down);
            draw(object);
            frame.next_frame();
        }
    }
};

} // namespace

TEST_F(ObjectPanelTest, NameEditIsOneEntryAndUndoBringsTheOldNameBack) {
    auto box = std::make_shared<Object>("Box");
    objects().add_object(false, box);
    ImGuiFrame frame;
    click(frame, *box, 150.0f, NAME_ROW);   // the cursor at the end of the name
    for (const char typed : std::string("Crate")) {
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(typed));
        draw(*box);
        frame.next_frame();
    }
    EXPECT_EQ(box->get_name(), "BoxCrate");   // shown at once
    EXPECT_TRUE(history().get_undo_list().empty());
    click(frame, *box, 150.0f, 390.0f);   // elsewhere: the field is left
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Change Object Name");
    EXPECT_EQ(box->get_name(), "BoxCrate");
    history().undo();
    EXPECT_EQ(box->get_name(), "Box");
}

TEST_F(ObjectPanelTest, RemovingFromAnArchetypeReachesItsInstancesInOneStep) {
    auto archetype = std::make_shared<Object>("Crate", true);
    archetype->add_component<Transform>();
    archetype->add_component<Sprite>();
    objects().add_archetype(archetype);
    const auto first = archetype->clone();
    const auto second = archetype->clone();
    second->remove_component(Sprite::static_type_id());
    objects().add_object(false, first);
    objects().add_object(false, second);
    ImGuiFrame frame;

    // An archetype has no "Create Archetype" button: its components start below the texts.
    // The Transform's remove button does nothing.
    click(frame, *archetype, 17.0f, BELOW_TEXTS_ROW);
    EXPECT_TRUE(archetype->has_component<Transform>());
    EXPECT_TRUE(history().get_undo_list().empty());

    click(frame, *archetype, 17.0f, BELOW_TEXTS_ROW + 23.0f);
    EXPECT_FALSE(archetype->has_component<Sprite>());
    EXPECT_FALSE(first->has_component<Sprite>());
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Remove Component");
    history().undo();
    EXPECT_TRUE(archetype->has_component<Sprite>());
    EXPECT_TRUE(first->has_component<Sprite>());
    EXPECT_FALSE(second->has_component<Sprite>());
}

TEST_F(ObjectPanelTest, RemovalThatOneInstanceRefusesChangesNothing) {
    auto archetype = std::make_shared<Object>("Crate", true);
    archetype->add_component<Transform>();
    archetype->add_component<Sprite>();
    objects().add_archetype(archetype);
    const auto plain = archetype->clone();
    const auto boxed = archetype->clone();
    boxed->add_component<Checkbox>();   // needs the Sprite
    objects().add_object(false, plain);
    objects().add_object(false, boxed);
    ImGuiFrame frame;
    click(frame, *archetype, 17.0f, BELOW_TEXTS_ROW + 23.0f);   // the Sprite's remove button
    EXPECT_TRUE(archetype->has_component<Sprite>());
    EXPECT_TRUE(plain->has_component<Sprite>());
    EXPECT_TRUE(boxed->has_component<Sprite>());
    EXPECT_TRUE(history().get_undo_list().empty());
}

// Without a Transform the components needing one are offered in grey and a click adds nothing; with one, the
// same click adds the component.
TEST_F(ObjectPanelTest, ComponentsNeedingATransformAreOfferedButNotAddedWithoutOne) {
    auto object = std::make_shared<Object>("Loose");
    objects().add_object(false, object);
    ImGuiFrame frame;
    // Below the name, archetype and "Create Archetype" lines: the header, the filter, then the buttons.
    const float addHeader = BELOW_TEXTS_ROW + 23.0f;
    click(frame, *object, 150.0f, addHeader);
    click(frame, *object, 100.0f, addHeader + 23.0f);
    for (const char typed : std::string("sPRITE")) {   // matches "Sprite" and "SpriteText", in that order
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(typed));
        draw(*object);
        frame.next_frame();
    }
    click(frame, *object, 30.0f, addHeader + 2 * 23.0f);
    EXPECT_FALSE(object->has_component<Sprite>());
    EXPECT_TRUE(history().get_undo_list().empty());

    object->add_component<Transform>();   // its row moves everything below it down by one
    click(frame, *object, 30.0f, addHeader + 3 * 23.0f);
    EXPECT_TRUE(object->has_component<Sprite>());
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Add Component");
}

TEST_F(ObjectPanelTest, CreateArchetypeRefusesNamesThatAreNoFileOrTaken) {
    TempFolder data;
    std::filesystem::create_directories(data.path() / "Archetypes");
    LevelMgr::set_data_folder(data.path().string());
    write_file(data.path() / "Archetypes" / "OnDisk.json", "{}");
    struct NameCase {
        const char* name;
        bool made;
    };
    const NameCase cases[] = {
        {"../Levels/Meadow", false},
        {"OnDisk", false},
        {"Fresh", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = std::make_shared<Object>(c.name);
        object->add_component<Transform>(glm::vec3(4.0f, 5.0f, 0.0f));
        objects().add_object(false, object);
        ImGuiFrame frame;
        click(frame, *object, 60.0f, BELOW_TEXTS_ROW);   // "Create Archetype"
        EXPECT_EQ(object->get_archetype() != nullptr, c.made);
        EXPECT_EQ(objects().get_archetypes().count(c.name) == 1, c.made);
        // A refusal shows under the button as well as in the log; a new link is an edit the level must save.
        ImGui::LogToClipboard();
        draw(*object);
        ImGui::LogFinish();
        frame.next_frame();
        const std::string shown = ImGui::GetClipboardText();
        EXPECT_EQ(shown.find("no archetype was made") != std::string::npos, !c.made) << shown;
        EXPECT_EQ(history().has_unsaved_edits(), c.made);
    }
    const auto made = objects().get_archetypes().at("Fresh");
    EXPECT_EQ(made->get_component<Transform>()->get_world_position(), glm::vec3(0.0f));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Archetypes" / "Fresh.json"));
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(m_log.count(LOG_LEVEL_WARNING), 1u);
    LevelMgr::set_data_folder("Data");
}
