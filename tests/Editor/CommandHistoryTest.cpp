// The undo history: recording, the linear order of undo and redo, groups that fail partway, property edits
// carried to an archetype's instances, and commands whose targets were destroyed under a kept history.
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Core/TestComponents.h"
#include "EditorFixture.h"
#include "Editor/Commands/AddComponentCommand.h"
#include "Editor/Commands/AddObjectCommand.h"
#include "Editor/Commands/CommandGroup.h"
#include "Editor/Commands/DeleteObjectCommand.h"
#include "Editor/Panels/LiveEdit.h"
#include "Editor/Commands/PropertyCommand.h"
#include "Editor/Commands/RemoveComponentCommand.h"
#include "Editor/Commands/SetCommand.h"
#include "Editor/Commands/SetFunctionCommand.h"
#include "Graphics/Sprite.h"
#include "Scripting/Behavior.h"
#include "../Scripting/ScriptFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Records what it did as "+name" (execute, redo) and "-name" (undo); fails when asked to.
class TraceCommand : public ICommand {
public:
    // The trace is kept by reference, so the vector has to outlive each execute and undo of the
    // command. Commands that share one vector also show their order among themselves.
    TraceCommand(std::string tag, Strings& trace, bool succeeds = true)
        : m_tag(std::move(tag)), m_trace(trace), m_succeeds(succeeds) {}
    // A refused command still leaves a mark, "!name", so a test can tell a command that was tried
    // and failed from one that was never run.
    bool execute() override {
        m_trace.push_back((m_succeeds ? "+" : "!") + m_tag);
        return m_succeeds;
    }
    void undo() override { m_trace.push_back("-" + m_tag); }

private:
    std::string m_tag;
    Strings& m_trace;
    bool m_succeeds;
};

// Lists are read front to back. The undo list runs from the oldest command to the newest, and the
// redo list starts with the command that the next redo applies.
Strings names(const CommandHistory::CommandList& list) {
    Strings result;
    for (const CommandPtr& command : list) {
        result.push_back(command->m_name);
    }
    return result;
}

// Counts from 0 and does not check the index, which must be below the list's size. The list keeps
// ownership of the command; the raw pointer only names it for undo_to and redo_to.
const ICommand* nth(const CommandHistory::CommandList& list, size_t index) {
    auto it = list.begin();
    std::advance(it, index);
    return it->get();
}

// The helpers are public because the steps in LinearHistory call push through a CommandHistoryTest
// reference. A test is a class derived from this one, and C++ does not let it reach protected
// members through a reference to the base.
class CommandHistoryTest : public EditorFixture {
public:
    // The tag serves both as the trace name and as the history name, so one set of letters checks
    // the lists and the order of calls.
    void push(const std::string& tag, bool succeeds = true) {
        history().push(std::make_shared<TraceCommand>(tag, m_trace, succeeds), tag);
    }
    // Leaves "a" to "e" applied, with "e" the newest. The trace is emptied last, so a test sees
    // only what its own steps did; the history itself is not cleared first, which is up to the
    // caller.
    void push_five() {
        for (const char* tag : {"a", "b", "c", "d", "e"}) {
            push(tag);
        }
        m_trace.clear();
    }
    Strings m_trace;
};

// The object is not handed to an object manager here, so until a test does that, resetting the
// returned pointer is enough to destroy it.
std::shared_ptr<Object> object_with_transform(const std::string& name, glm::vec3 position, bool archetype = false) {
    auto object = std::make_shared<Object>(name, archetype);
    object->add_component<Transform>(position);
    return object;
}

} // namespace

// Each case starts from five applied commands and compares both lists and the trace. The lists
// alone would not show a command that ran twice or in the wrong order.
TEST_F(CommandHistoryTest, LinearHistory) {
    struct HistoryCase {
        const char* name;
        std::function<void(CommandHistoryTest&)> steps;
        Strings undoList;
        Strings redoList;
        Strings trace;   // after push_five, which clears it
    };
    auto& h = history();
    // undo_to leaves the named command applied, while redo_to applies the named command too. With
    // "a" to "e" applied, undo_to of index 1 names "b": "e", "d" and "c" are undone in that order,
    // the undo list is a, b and the redo list c, d, e.
    const HistoryCase cases[] = {
        {"a push while recording is off applies and records nothing",
         [&h](CommandHistoryTest& t) { h.undo(); h.set_recording(false); t.push("x"); h.set_recording(true); },
         {"a", "b", "c", "d"}, {"e"}, {"-e", "+x"}},
        {"undo and redo do nothing while recording is off",
         [&h](CommandHistoryTest&) { h.undo(); h.set_recording(false); h.undo(); h.redo(); h.undo_to(nullptr);
                                      // The undo made before recording went off has put "e" in the
                                      // redo list, so front() is valid here. Recording goes on
                                      // again at the end, or the next case's five pushes would not
                                      // be recorded.
                                      h.redo_to(h.get_redo_list().front().get()); h.set_recording(true); },
         {"a", "b", "c", "d"}, {"e"}, {"-e"}},
        {"a new edit after an undo empties the redo list",
         [&h](CommandHistoryTest& t) { h.undo(); h.undo(); t.push("x"); },
         {"a", "b", "c", "x"}, {}, {"-e", "-d", "+x"}},
        {"a failed command is not recorded and the redo list stays",
         [&h](CommandHistoryTest& t) { h.undo(); t.push("x", false); },
         {"a", "b", "c", "d"}, {"e"}, {"-e", "!x"}},
        {"undo_to the newest changes nothing",
         [&h](CommandHistoryTest&) { h.undo_to(h.get_undo_list().back().get()); },
         {"a", "b", "c", "d", "e"}, {}, {}},
        {"undo_to the oldest undoes every later command",
         [&h](CommandHistoryTest&) { h.undo_to(h.get_undo_list().front().get()); },
         {"a"}, {"b", "c", "d", "e"}, {"-e", "-d", "-c", "-b"}},
        {"History: the second of five undoes three",
         [&h](CommandHistoryTest&) { h.undo_to(nth(h.get_undo_list(), 1)); },
         {"a", "b"}, {"c", "d", "e"}, {"-e", "-d", "-c"}},
        {"redo_to the third waiting redoes three in order",
         [&h](CommandHistoryTest&) { h.undo_to(h.get_undo_list().front().get()); h.redo_to(nth(h.get_redo_list(), 2)); },
         {"a", "b", "c", "d"}, {"e"}, {"-e", "-d", "-c", "-b", "+b", "+c", "+d"}},
        {"History: the first grey entry redoes exactly one",
         [&h](CommandHistoryTest&) { h.undo(); h.undo(); h.redo_to(h.get_redo_list().front().get()); },
         {"a", "b", "c", "d"}, {"e"}, {"-e", "-d", "+d"}},
        {"redo_to of null does nothing",
         [&h](CommandHistoryTest&) { h.undo(); h.redo_to(nullptr); },
         {"a", "b", "c", "d"}, {"e"}, {"-e"}},
        {"undo and redo of empty lists do nothing",
         [&h](CommandHistoryTest&) { h.redo(); h.clear(); h.undo(); h.redo(); },
         {}, {}, {}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may leave commands in either list, so both are emptied before the five are pushed
        // again.
        history().clear();
        push_five();
        c.steps(*this);
        EXPECT_EQ(names(history().get_undo_list()), c.undoList);
        EXPECT_EQ(names(history().get_redo_list()), c.redoList);
        EXPECT_EQ(m_trace, c.trace);
    }
}

// The level counts as saved exactly at the point of the history where it was saved.
TEST_F(CommandHistoryTest, UnsavedEditsFollowTheSavedPoint) {
    EXPECT_FALSE(history().has_unsaved_edits());
    push("a");
    EXPECT_TRUE(history().has_unsaved_edits());
    history().mark_saved();
    push("b");
    EXPECT_TRUE(history().has_unsaved_edits());
    // The save was made with only "a" applied. Undoing "b" returns to that point, and undoing "a"
    // as well goes past it, so the level differs from the saved one on either side.
    history().undo();
    EXPECT_FALSE(history().has_unsaved_edits()) << "back at the save";
    history().undo();
    EXPECT_TRUE(history().has_unsaved_edits()) << "before the save";
    history().redo();
    EXPECT_FALSE(history().has_unsaved_edits());

    // Saved with "b" applied, then "b" undone and replaced: the saved point can never come back.
    history().redo();
    history().mark_saved();
    history().undo();
    push("c");
    // Pushing "c" dropped "b" from the redo list. After this undo only "a" is applied, while the
    // save was made with "a" and "b".
    history().undo();
    EXPECT_TRUE(history().has_unsaved_edits());

    // Saving here removes the unsaved state left by the steps above, so the next check can be true
    // only because of mark_changed.
    history().mark_saved();
    history().mark_changed(); // painting, outside the history
    EXPECT_TRUE(history().has_unsaved_edits());
    history().set_recording(false); // a running level: what it does is not recorded, nor unsaved
    history().mark_saved();
    push("d");
    EXPECT_FALSE(history().has_unsaved_edits());
    history().set_recording(true);
    history().clear(); // after a load
    EXPECT_FALSE(history().has_unsaved_edits());
}

TEST_F(CommandHistoryTest, PushTellsItsListenerEvenWhenNothingIsRecorded) {
    int told = 0;
    history().set_push_listener([&told] { ++told; });
    push("a");
    push("b", false);
    history().set_recording(false);
    push("c");
    // The listener holds a reference to the local counter, so it is taken out before the test
    // returns and the counter goes away.
    history().set_push_listener({});
    // One call for the recorded push, one for the command that failed and one for the push made
    // while recording was off.
    EXPECT_EQ(told, 3);
}

TEST_F(CommandHistoryTest, FailingGroupUndoesItsAppliedChildrenAndIsNotRecorded) {
    auto group = std::make_shared<CommandGroup>();
    // Only the first element names std::pair. It fixes the element type for the whole list, and
    // the plain braces after it are converted to that type.
    for (const auto& [tag, succeeds] : {std::pair{"a", true}, {"b", true}, {"c", false}, {"d", true}}) {
        group->add(std::make_shared<TraceCommand>(tag, m_trace, succeeds));
    }
    history().push(group, "Apply To Object");
    // "c" fails, so "b" and then "a" are undone, newest first. "c" itself is not undone, since it
    // was never applied, and "d" is never tried.
    EXPECT_EQ(m_trace, (Strings{"+a", "+b", "!c", "-b", "-a"}));
    EXPECT_TRUE(history().get_undo_list().empty());
}

TEST_F(CommandHistoryTest, ApplyToObjectWhoseLaterChildIsRefusedKeepsTheComponent) {
    auto target = std::make_shared<Object>("Target");
    objects().add_object(false, target);
    target->add_component(false, std::make_shared<ProbeA>());
    const std::shared_ptr<Component> probe = target->get_components().begin()->second;
    auto group = std::make_shared<CommandGroup>();
    // The first two children succeed: the probe is taken off and a new one of the same type takes
    // its place. When the third is refused, the new probe must go before the old one can return,
    // which is why the undo order matters.
    group->add(std::make_shared<RemoveComponentCommand>(target, probe, false));
    group->add(std::make_shared<AddComponentCommand>(target, std::make_shared<ProbeA>(), false));
    // Needs a Transform the target does not have: refused.
    group->add(std::make_shared<AddComponentCommand>(target, std::make_shared<NeedsTransform>(), false));
    history().push(group, "Apply To Object");

    EXPECT_TRUE(history().get_undo_list().empty());
    // Compares addresses, because a probe of the right type is not enough: the object must hold
    // the very component it had before the push.
    EXPECT_EQ(target->get_component(ProbeA::static_type_id()), probe.get());
    EXPECT_FALSE(target->has_component<NeedsTransform>());
}

TEST_F(CommandHistoryTest, ComponentCommands) {
    auto object = std::make_shared<Object>("Box");
    objects().add_object(false, object);
    object->add_component(false, std::make_shared<Transform>());
    Transform* const transform = object->get_component<Transform>();

    // A component whose required sibling is missing is refused and not recorded.
    auto lonely = std::make_shared<Object>("Lonely");
    objects().add_object(false, lonely);
    history().push(std::make_shared<AddComponentCommand>(lonely, std::make_shared<NeedsTransform>(), true),
                   "Add Component");
    EXPECT_TRUE(history().get_undo_list().empty());
    EXPECT_FALSE(lonely->has_component<NeedsTransform>());

    // A component another one needs cannot be removed.
    history().push(std::make_shared<AddComponentCommand>(object, std::make_shared<NeedsTransform>(), false),
                   "Add Component");
    // The first of the object's components is taken to be the Transform, the one NeedsTransform
    // depends on. If NeedsTransform came first, this would no longer test a refusal.
    history().push(std::make_shared<RemoveComponentCommand>(object, object->get_components().begin()->second,
                                                            false),
                   "Remove Component");
    EXPECT_EQ(names(history().get_undo_list()), Strings{"Add Component"});
    EXPECT_EQ(object->get_component<Transform>(), transform);

    // Removing a component and adding a replacement, undone, gives back the very component removed.
    const std::shared_ptr<Component> sprite = std::make_shared<Sprite>();
    object->add_component(false, sprite);
    auto group = std::make_shared<CommandGroup>();
    group->add(std::make_shared<RemoveComponentCommand>(object, sprite, false));
    group->add(std::make_shared<AddComponentCommand>(object, std::make_shared<Sprite>(), false));
    history().push(group, "Apply To Object");
    // The local pointer keeps the removed sprite alive, so its address cannot be reused by the new
    // sprite and comparing addresses is reliable.
    EXPECT_NE(object->get_component<Sprite>(), sprite.get());
    EXPECT_TRUE(object->get_component<Sprite>()->is_enabled());   // a display component shows at once
    history().undo();
    EXPECT_EQ(object->get_component<Sprite>(), sprite.get());
    EXPECT_TRUE(sprite->is_enabled());
    history().redo();
    EXPECT_NE(object->get_component<Sprite>(), sprite.get());
}

TEST_F(CommandHistoryTest, ComponentPutBackIdleStaysIdle) {
    auto object = std::make_shared<Object>("Probe");
    objects().add_object(false, object);
    object->add_component(false, std::make_shared<ProbeA>());
    const std::shared_ptr<Component> probe = object->get_components().begin()->second;
    // Drops the events from attaching the probe, so the expected list starts with the removal.
    probe_events().clear();
    history().push(std::make_shared<RemoveComponentCommand>(object, probe, false), "Remove Component");
    history().undo();
    EXPECT_FALSE(probe->is_enabled());
    // The shutdown comes from the removal, the rest from the undo. Putting the component back
    // enables it on the way, and the closing disable returns it to the idle state it had before.
    EXPECT_EQ(probe_events(), (Strings{"Probe.A:shutdown", "Probe.A:init", "Probe.A:enable", "Probe.A:link",
                                       "Probe.A:disable"}));
}

// A Behavior taken off (and a new one undone) holds its scripts and the values set in the editor: put back,
// it runs them again with those values, and the level saves as it did before.
TEST_F(CommandHistoryTest, BehaviorTakenOffAndPutBackKeepsItsScriptsAndValues) {
    ScriptFixture data;
    LevelMgr& levels = *game().get_level_mgr();
    game().load_level("Props");
    game().update(0.0f);
    const std::shared_ptr<Object> hero = objects().find_by_name("Hero");
    ASSERT_NE(hero, nullptr);
    hero->get_component<Behavior>()->_set_number("Props", "p_Health", 45.0);
    hero->get_component<Behavior>()->_set_string("Props", "p_Name", "edited");
    // Saved after the two edits and before the Behavior is taken off, so this file is the
    // reference that each undo is compared with, byte for byte.
    ASSERT_TRUE(levels.save("Before"));
    const std::string before = read_file(data.level("Before"));

    const std::shared_ptr<Component> behavior = hero->get_components().at(Behavior::static_type_id());
    history().push(std::make_shared<RemoveComponentCommand>(hero, behavior, false), "Remove Component");
    EXPECT_FALSE(hero->has_component<Behavior>());
    for (int round = 0; round < 2; ++round) { // undo, redo, undo again
        history().undo();
        ASSERT_EQ(hero->get_component<Behavior>(), behavior.get());
        EXPECT_EQ(hero->get_component<Behavior>()->_get_number("Props", "p_Health"), 45.0);
        ASSERT_TRUE(levels.save("After"));
        EXPECT_EQ(read_file(data.level("After")), before);
        // Only the first round redoes the removal. The second therefore tests an undo that follows
        // a redo, and leaves the Behavior attached.
        if (round == 0) {
            history().redo();
        }
    }

    // A Behavior added, given a script and an edit, undone and redone.
    const std::shared_ptr<Object> box = std::make_shared<Object>("Box");
    objects().add_object(false, box);
    const auto added = std::make_shared<Behavior>();
    history().push(std::make_shared<AddComponentCommand>(box, added, false), "Add Component");
    // The script and the number are set directly on the component after the push, so the history
    // holds no command for them. They survive the undo and redo only if the component itself keeps
    // them while it is off the object.
    added->load_script("Props", true);
    added->_set_number("Props", "p_Speed", 9.0);
    history().undo();
    history().redo();
    EXPECT_EQ(added->get_scripts().count("Props"), 1u);
    EXPECT_EQ(added->_get_number("Props", "p_Speed"), 9.0);
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 0u);
}

TEST_F(CommandHistoryTest, DeleteUndoneShowsTheObjectAndDeletingTheSelectionClearsIt) {
    auto object = std::make_shared<Object>("Box");
    object->add_component<Transform>();
    object->add_component<ProbeA>();
    history().push(std::make_shared<AddObjectCommand>(object, false), "Create Object");
    editor().select_object(false, object);
    // The two components differ on purpose: the Transform is enabled on an object in the editor
    // and the probe is not. The same pair is checked after the deletion is undone.
    EXPECT_TRUE(object->get_component<Transform>()->is_enabled());
    EXPECT_FALSE(object->get_component<ProbeA>()->is_enabled());

    history().push(std::make_shared<DeleteObjectCommand>(object, false), "Delete Object");
    EXPECT_EQ(editor().get_selection(), nullptr);
    EXPECT_EQ(objects().find_object(object.get()), nullptr);
    history().undo();
    EXPECT_EQ(objects().find_object(object.get()), object);
    EXPECT_TRUE(object->get_component<Transform>()->is_enabled());
    EXPECT_FALSE(object->get_component<ProbeA>()->is_enabled());
    // The undo before this one brought the object back from the deletion. This one undoes its
    // creation, so the space is empty again.
    history().undo();
    EXPECT_TRUE(objects().get_objects().empty());
    // The first redo creates the object and the second deletes it, so the space ends up empty by
    // another route than the two undos.
    history().redo();
    history().redo();
    EXPECT_TRUE(objects().get_objects().empty());
}

TEST_F(CommandHistoryTest, ArchetypeEditReachesInstancesStillHoldingTheOldValue) {
    const glm::vec3 start(1.0f, 2.0f, 0.0f);
    const glm::vec3 moved(5.0f, 6.0f, 0.0f);
    const glm::vec3 own(9.0f, 9.0f, 0.0f);
    auto archetype = object_with_transform("Crate", start, true);
    const auto same = archetype->clone();
    const auto diverged = archetype->clone();
    diverged->get_component<Transform>()->set_position(own);
    // This instance has lost the component being edited. The edit has to pass it by, without
    // adding a Transform or failing the whole group.
    const auto bare = archetype->clone();
    bare->remove_component(Transform::static_type_id());

    Transform* const target = archetype->get_component<Transform>();
    push_property_command<Transform, glm::vec3>(target, &Transform::set_position, moved, &Transform::get_position,
                                                "Set Transform Translation");
    const auto position = [](const std::shared_ptr<Object>& o) { return o->get_component<Transform>()->get_position(); };
    EXPECT_EQ(position(archetype), moved);
    EXPECT_EQ(position(same), moved);
    EXPECT_EQ(position(diverged), own);
    EXPECT_FALSE(bare->has_component<Transform>());
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    const auto* group = dynamic_cast<const CommandGroup*>(history().get_undo_list().back().get());
    ASSERT_NE(group, nullptr);
    // Two commands for four objects: the archetype and "same", which both stood at (1, 2, 0).
    // "diverged" stood at (9, 9, 0) and "bare" has no Transform, so neither gets a command, and
    // undo leaves both alone.
    EXPECT_EQ(group->get_commands().size(), 2u);

    history().undo();
    EXPECT_EQ(position(archetype), start);
    EXPECT_EQ(position(same), start);
    EXPECT_EQ(position(diverged), own);
    history().redo();
    EXPECT_EQ(position(same), moved);

    // An instance's own edit is a single command, and reaches nobody else.
    push_property_command<Transform, glm::vec3>(same->get_component<Transform>(), &Transform::set_position, own,
                                                &Transform::get_position, "Set Transform Translation");
    // A target that is not an archetype is recorded without a group around it, even though the
    // archetype holds the same old value, (5, 6, 0), at that moment.
    EXPECT_EQ(dynamic_cast<const CommandGroup*>(history().get_undo_list().back().get()), nullptr);
    EXPECT_EQ(position(archetype), moved);
}

TEST_F(CommandHistoryTest, ObjectPropertyReachesTheArchetypesInstances) {
    auto archetype = std::make_shared<Object>("Crate", true);
    const auto instance = archetype->clone();
    // The setter is a callable taking the object and the value here, where the Transform edits
    // pass a member function pointer. The target is the object itself instead of one of its
    // components.
    const auto rename = [](Object* object, const std::string& name) { object->set_name(name); };
    push_property_command<Object, std::string>(archetype.get(), rename, std::string("Barrel"), &Object::get_name,
                                               "Set Object Name");
    EXPECT_EQ(instance->get_name(), "Barrel");
    history().undo();
    EXPECT_EQ(instance->get_name(), "Crate");
    EXPECT_EQ(archetype->get_name(), "Crate");
}

// Every way a target dies under a kept history: undo and redo afterwards touch nothing freed (ASan).
TEST_F(CommandHistoryTest, CommandsOfDestroyedTargetsChangeNothing) {
    struct DestroyCase {
        const char* name;
        std::function<void(Space&)> destroy;
    };
    const DestroyCase cases[] = {
        {"the game space emptied (File > New, Clear Objects)", [](Space& s) { s.get_object_mgr()->clear(); }},
        {"a level request served (the console's end, a script's unloadLevel)",
         [](Space& s) { s.get_level_mgr()->load(true, ""); s.update(0.0f); }},
        {"the archetypes released", [](Space& s) { s.shutdown(); }},
    };
    for (const DestroyCase& c : cases) {
        SCOPED_TRACE(c.name);
        history().clear();
        auto archetype = object_with_transform("Crate", glm::vec3(0.0f), true);
        objects().add_archetype(archetype);
        auto object = object_with_transform("Box", glm::vec3(0.0f));
        object->add_component<ProbeA>();
        objects().add_object(false, object);
        Transform* const transform = object->get_component<Transform>();
        auto* const probe = object->get_component<ProbeA>();

        push_property_command<Transform, glm::vec3>(transform, &Transform::set_position, glm::vec3(1.0f),
                                                    &Transform::get_position, "Set Transform Translation");
        push_property_command<Transform, glm::vec3>(archetype->get_component<Transform>(), &Transform::set_position,
                                                    glm::vec3(2.0f), &Transform::get_position, "Set Transform Translation");
        // This command holds the address of a field inside the probe, so running it after the
        // probe is gone would write to freed memory unless it first finds out that its target has
        // died.
        history().push(std::make_shared<SetCommand<int>>(probe, &probe->m_value, 7), "Set Value");
        const auto set_scale = [](Transform* t, glm::vec2 scale) { t->set_scale(scale); return true; };
        history().push(std::make_shared<SetFunctionCommand<Transform, glm::vec2>>(set_scale, transform,
                                                                                  glm::vec2(3.0f), glm::vec2(1.0f)),
                       "Scale Object");
        // Four commands were pushed, so this leaves three to undo and one to redo. Both lists then
        // hold commands whose targets are about to be destroyed.
        history().undo();
        ASSERT_EQ(history().get_undo_list().size(), 3u);

        const std::weak_ptr<Object> watch = object;
        // The test's own references are dropped first, or they would keep both objects alive
        // through the destruction. The weak pointer then proves that the object is really gone
        // before the history is used.
        object.reset();
        archetype.reset();
        c.destroy(game());
        ASSERT_TRUE(watch.expired());

        // Null names no command, so every entry is undone. redo_to of null, by contrast, does
        // nothing.
        history().undo_to(nullptr);
        EXPECT_TRUE(history().get_undo_list().empty());
        // The last waiting command is named, so all four are redone. Commands with dead targets
        // still move between the lists: three undone here and one undone earlier make four.
        history().redo_to(history().get_redo_list().back().get());
        EXPECT_EQ(history().get_undo_list().size(), 4u);
        // Ends the space before the next case fills it again. In the case that destroys by
        // shutdown, this is the second shutdown in a row, so it has to work on a space that is
        // already shut down.
        game().shutdown();
    }
}

TEST_F(CommandHistoryTest, LiveEditShowsAtOnceAndRecordsOneCommand) {
    auto object = object_with_transform("Box", glm::vec3(0.0f));
    Transform* const t = object->get_component<Transform>();
    LiveEdit<Transform, glm::vec3> edit;
    // Stands for one frame of a widget: the value it shows, whether that value changed in this
    // frame, and whether the widget was left in this frame.
    const auto step = [&](glm::vec3 value, bool changed, bool left) {
        edit.update(t, &Transform::set_position, &Transform::get_position, value, changed, left,
                    "Set Transform Translation");
    };
    step(glm::vec3(1.0f), true, false);
    EXPECT_EQ(t->get_position(), glm::vec3(1.0f));
    step(glm::vec3(2.0f), true, false);
    step(glm::vec3(2.0f), false, false);
    // Three frames have passed and the object has already moved to 2, but nothing is recorded
    // until the widget is left.
    EXPECT_TRUE(history().get_undo_list().empty());
    step(glm::vec3(2.0f), false, true);
    EXPECT_FALSE(edit.is_editing());
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(t->get_position(), glm::vec3(2.0f));
    history().undo();
    // Undo returns to 0, the value before the first change, and not to 1, which was only a step
    // within the edit.
    EXPECT_EQ(t->get_position(), glm::vec3(0.0f));

    // A click that changes and leaves in the same frame (a checkbox) is one command too.
    step(glm::vec3(4.0f), true, true);
    // The earlier command was undone and waits in the redo list, which the new push empties, so
    // one command remains and not two.
    EXPECT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(t->get_position(), glm::vec3(4.0f));
}

TEST_F(CommandHistoryTest, LiveEditBelongsToItsTarget) {
    auto a = object_with_transform("A", glm::vec3(1.0f));
    auto b = object_with_transform("B", glm::vec3(5.0f));
    Transform* const ta = a->get_component<Transform>();
    Transform* const tb = b->get_component<Transform>();
    LiveEdit<Transform, glm::vec3> edit;
    const auto step = [&](Transform* t, glm::vec3 value, bool changed, bool left) {
        edit.update(t, &Transform::set_position, &Transform::get_position, value, changed, left,
                    "Set Transform Translation");
    };

    // A's panel disappears mid-edit (A is destroyed by its script); then B is edited with the same widget.
    step(ta, glm::vec3(2.0f), true, false);
    // This was the only reference to A, so ta now dangles. The next update comes with another
    // target and must drop A's unfinished edit without reading or writing through the old pointer.
    a.reset();
    step(tb, glm::vec3(6.0f), true, false);
    step(tb, glm::vec3(6.0f), false, true);
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    history().undo();
    // B returns to its own start, 5. An old value carried over from A's edit would have given 1.
    EXPECT_EQ(tb->get_position(), glm::vec3(5.0f));

    // A live target left mid-edit gets its own edit recorded, and B's panel does not take it over.
    auto c = object_with_transform("C", glm::vec3(1.0f));
    Transform* const tc = c->get_component<Transform>();
    step(tc, glm::vec3(3.0f), true, false);
    step(tb, glm::vec3(5.0f), false, true);   // the widget is left while it shows B
    // B neither changed nor started an edit, so the one entry is C's, from 1 to 3. It is recorded
    // when the widget turns up with another target, although C never reported that it was left.
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(tc->get_position(), glm::vec3(3.0f));
    EXPECT_EQ(tb->get_position(), glm::vec3(5.0f));
    history().undo();
    EXPECT_EQ(tc->get_position(), glm::vec3(1.0f));
}
