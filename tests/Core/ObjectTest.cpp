/*
 * Exercises Object as a container of components: dependency checks, lookups, life-cycle calls,
 * draw order, copying, JSON and weak handles. Tests build objects from registered component names
 * or directly, put them into the fixture's space where the life cycle matters, and compare a log
 * written by the probe components with an expected sequence. That log is one vector for the whole
 * program, so the fixture empties it before a test, and a test clears it again just before the
 * step it measures.
 */
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "TestComponents.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// An object holding components made from these registered names, in no space.
std::shared_ptr<Object> make_object(const std::string& name, const std::vector<std::string>& components) {
    // The result of add_component is dropped, so a needed component must come before the one that
    // needs it. {"Transform", "TestNeedsTransform"} gives both; in the reverse order
    // TestNeedsTransform is refused and the object silently lacks it.
    auto object = std::make_shared<Object>(name);
    for (const std::string& component : components) {
        object->add_component(true, create_component(component));
    }
    return object;
}

// Parse errors are not reported, so the literals passed in must be well formed.
rapidjson::Document parse(const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    return document;
}

class ObjectTest : public testing::Test {
protected:
    // The log outlives each test, so events of an earlier one would otherwise show up in the exact
    // comparisons.
    void SetUp() override { probe_events().clear(); }
    // Declared before the space, so it exists before the space is built and until after it is
    // destroyed.
    LogCapture m_log;
    Space m_space{"Game"};
};

} // namespace

// Asks a component that is not attached to anything whether a given object would satisfy it, so
// the check itself must not need an owner.
TEST_F(ObjectTest, DependencyChecksAndNames) {
    struct DependencyCase {
        const char* name;
        const char* component;
        std::vector<std::string> holds;
        bool met;
    };
    // One member is enough to meet a dependency on a group, and a member takes over the needs of
    // its group. TestGroupMemberA therefore fails on an empty object, because TestGroup asks for a
    // Transform.
    const DependencyCase cases[] = {
        {"plain type missing", "TestNeedsTransform", {}, false},
        {"plain type present", "TestNeedsTransform", {"Transform"}, true},
        {"group member needs the root's Transform", "TestGroupMemberA", {}, false},
        {"group member with Transform", "TestGroupMemberA", {"Transform"}, true},
        {"group missing", "TestNeedsGroup", {"Transform"}, false},
        {"group met by one member", "TestNeedsGroup", {"Transform", "TestGroupMemberA"}, true},
        {"group met by the other member", "TestNeedsGroup", {"Transform", "TestGroupMemberB"}, true},
        {"no dependencies", "TestProbeA", {}, true},
    };
    for (const DependencyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = make_object("o", c.holds);
        EXPECT_EQ(create_component(c.component)->check_dependencies(*object), c.met);
    }

    std::vector<std::string> names;
    // Both calls append to the same vector: the first adds "TestGroup", the second "Transform".
    // Clearing the vector inside get_dependency_names would lose the first name.
    create_component("TestNeedsGroup")->get_dependency_names(names);
    create_component("TestGroupMemberB")->get_dependency_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"TestGroup", "Transform"}));
    // An id that belongs to no type gives an empty name instead of failing.
    EXPECT_EQ(get_type_name(-1), "");
    EXPECT_EQ(get_type_name(GroupMemberA::static_type_id()), "TestGroupMemberA");
}

// Looks components up by type, by id and by group, for present and absent ones.
TEST_F(ObjectTest, LookupsOfAbsentComponentsAreNull) {
    const auto object = make_object("o", {"Transform", "TestGroupMemberB"});
    EXPECT_EQ(object->get_component<ProbeA>(), nullptr);
    EXPECT_EQ(object->get_component(ProbeA::static_type_id()), nullptr);
    // GroupMemberB is on the object, but a lookup by concrete type must not be answered by another
    // member of the same group.
    EXPECT_EQ(object->get_component<GroupMemberA>(), nullptr);
    EXPECT_NE(object->get_component<Transform>(), nullptr);
    // A group is found through any member.
    Component* member = object->get_component(GroupMemberB::static_type_id());
    EXPECT_EQ(object->get_component<TestGroup>(), member);
    EXPECT_EQ(object->get_component_in_group(TestGroup::static_group_id()), member);
    EXPECT_EQ(make_object("bare", {})->get_component<TestGroup>(), nullptr);

    // A hand-made object whose component lacks the sibling it needs still loads, links and updates.
    auto handMade = std::make_shared<Object>("hand made");
    // Loading does not apply the dependency check that makes add_component refuse the same
    // component, so the object ends up with a NeedsTransform and no Transform.
    handMade->load(parse(R"({"Name": "hand made", "TestNeedsTransform": {}})"));
    ASSERT_NE(handMade->get_component<NeedsTransform>(), nullptr);
    EXPECT_EQ(handMade->get_component<NeedsTransform>()->m_transform, nullptr);
    // Nothing is expected of these two calls beyond returning: linking and updating have to cope
    // with the missing sibling.
    m_space.get_object_mgr()->add_object(true, handMade);
    m_space.update(0.016f);
}

// Follows one object from outside any space into a space it joins disabled, and checks which
// life-cycle calls each added component gets.
TEST_F(ObjectTest, AddComponentRunsTheLifeCycleOnlyInASpace) {
    auto object = std::make_shared<Object>("o");
    EXPECT_FALSE(object->add_component(true, create_component("TestNeedsTransform")));
    EXPECT_TRUE(object->add_component(true, create_component("TestProbeA")));
    // Outside a space the new component is linked but neither initialised nor enabled, even though
    // the first argument is true.
    EXPECT_EQ(probe_events(), (Events{"o.A:link"}));

    // Joining with false initialises the components and leaves them disabled, which the check on
    // ProbeA below relies on.
    m_space.get_object_mgr()->add_object(false, object);
    probe_events().clear();
    EXPECT_TRUE(object->add_component(true, create_component("TestProbeB")));
    // In a space the newcomer is initialised and enabled first, then the whole object is linked
    // again. The existing A gets its link call too, so it can pick up the new sibling.
    EXPECT_EQ(probe_events(), (Events{"o.B:init", "o.B:enable", "o.A:link", "o.B:link"}));
    // The true passed with B enables B alone and does not spread to its siblings.
    EXPECT_FALSE(object->get_component<ProbeA>()->is_enabled());

    // A second component of a type keeps the first.
    ProbeB* first = object->get_component<ProbeB>();
    // The duplicate is dropped, yet the call still returns true: the object does hold such a
    // component afterwards.
    EXPECT_TRUE(object->add_component(true, create_component("TestProbeB")));
    EXPECT_EQ(object->get_component<ProbeB>(), first);
    // This overload builds the component from the constructor arguments and returns it, already
    // enabled, although the object itself joined with false.
    const auto transform = object->add_component<Transform>(glm::vec3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(transform, nullptr);
    EXPECT_TRUE(transform->is_enabled());
    EXPECT_EQ(transform->get_position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(ObjectTest, RefusedRemovalChangesNothing) {
    auto parent = make_object("parent", {"Transform", "TestNeedsTransform", "TestProbeA"});
    auto child = make_object("child", {"Transform"});
    m_space.get_object_mgr()->add_object(true, parent);
    m_space.get_object_mgr()->add_object(true, child);
    // Gives the Transform a child, so that a removal which began before being refused would show
    // up as a broken parent link.
    child->set_parent(parent.get(), false);
    parent->get_component<ProbeA>()->m_preOrder = 5;
    probe_events().clear();

    // TestNeedsTransform still depends on the Transform, so the answer is false. The checks that
    // follow cover the traces a half-done removal could leave: stopped state, lost children, a
    // stale pointer in the sibling.
    EXPECT_FALSE(parent->remove_component(Transform::static_type_id()));
    const Transform* transform = parent->get_component<Transform>();
    ASSERT_NE(transform, nullptr);
    EXPECT_TRUE(transform->is_initialized());
    EXPECT_TRUE(transform->is_enabled());
    EXPECT_EQ(parent->get_children(), (std::vector<Object*>{child.get()}));
    EXPECT_EQ(child->get_parent(), parent.get());
    EXPECT_EQ(parent->get_component<NeedsTransform>()->m_transform, transform);
    EXPECT_TRUE(probe_events().empty()) << "a refused removal called a life-cycle function";

    // Removing what nobody needs stops it and takes it out of the draw passes.
    EXPECT_TRUE(parent->remove_component(NeedsTransform::static_type_id()));
    EXPECT_EQ(parent->get_component<NeedsTransform>(), nullptr);
    // The component is already gone, and removing an absent one reports false.
    EXPECT_FALSE(parent->remove_component(NeedsTransform::static_type_id()));
    auto removable = make_object("r", {"TestProbeB"});
    m_space.get_object_mgr()->add_object(true, removable);
    probe_events().clear();
    EXPECT_TRUE(removable->remove_component(ProbeB::static_type_id()));
    // Draws after the removal: a component still registered in a pass would add an event behind
    // "r.B:shutdown".
    removable->draw();
    EXPECT_EQ(probe_events(), (Events{"r.B:disable", "r.B:shutdown"}));
}

// Checks the order inside the three draw passes, and that a disabled component drops out of all of
// them.
TEST_F(ObjectTest, DrawPassesFollowOrderAndSkipDisabled) {
    auto object = std::make_shared<Object>("o");
    auto a = std::make_shared<ProbeA>();
    auto b = std::make_shared<ProbeB>();
    a->m_preOrder = 3;
    b->m_preOrder = 1;
    // ProbeB keeps NO_DRAW_ORDER here, so it has no post_draw event. In the pre pass order 1 (B)
    // comes before order 3 (A), while the main pass ignores these numbers and draws A first.
    a->m_postOrder = 0;
    object->add_component(true, a);
    object->add_component(true, b);
    m_space.get_object_mgr()->add_object(true, object);
    probe_events().clear();
    object->draw();
    EXPECT_EQ(probe_events(),
              (Events{"o.B:pre_draw", "o.A:pre_draw", "o.A:draw", "o.B:draw", "o.A:post_draw"}));

    a->set_enabled(false);
    probe_events().clear();
    object->draw();
    EXPECT_EQ(probe_events(), (Events{"o.B:pre_draw", "o.B:draw"}));
}

// Follows the link between an archetype and its copies, from cloning until either side goes away.
TEST_F(ObjectTest, CopiesAndArchetypeLinks) {
    auto archetype = make_object("Rock", {"TestProbeA"});
    archetype->get_component<ProbeA>()->m_value = 7;
    m_space.get_object_mgr()->add_archetype(archetype);
    ASSERT_TRUE(archetype->is_archetype());
    // An archetype is a pattern, not a running object: its components are initialised but never
    // enabled on joining.
    EXPECT_TRUE(archetype->get_component<ProbeA>()->is_initialized());
    EXPECT_FALSE(archetype->get_component<ProbeA>()->is_enabled());

    auto first = archetype->clone();
    auto second = first->clone(); // a copy of an instance belongs to the same archetype
    EXPECT_FALSE(first->is_archetype());
    EXPECT_EQ(first->get_archetype(), archetype.get());
    EXPECT_EQ(second->get_archetype(), archetype.get());
    EXPECT_EQ(archetype->get_instances(), (std::vector<Object*>{first.get(), second.get()}));
    // Values are copied, run-time state is not: the copy has its own owner, is not initialised and
    // belongs to no space until it is added to one.
    const ProbeA* copied = first->get_component<ProbeA>();
    EXPECT_EQ(copied->m_value, 7);
    EXPECT_EQ(copied->get_owner(), first.get());
    EXPECT_FALSE(copied->is_initialized());
    EXPECT_EQ(first->get_space(), nullptr);

    // The archetype lists its instances as raw pointers, so a dying instance has to take itself
    // off that list.
    first.reset();
    EXPECT_EQ(archetype->get_instances(), (std::vector<Object*>{second.get()}));
    // The link is cut from the other side as well: the surviving instance must not keep a pointer
    // to the emptied archetype.
    archetype->clear_components();
    EXPECT_EQ(second->get_archetype(), nullptr);
    EXPECT_TRUE(archetype->get_instances().empty());
}

TEST_F(ObjectTest, JsonFormReadsWhatItKnows) {
    const LogCapture& log = m_log;
    auto object = std::make_shared<Object>("kept");
    // Each member tests one tolerance. A Name that is not a string keeps the constructor's name,
    // an unknown component is skipped with a message, and a known component with a value of the
    // wrong type is still created, with its defaults.
    object->load(parse(R"({"Name": 5, "Unknown": {"x": 1}, "TestProbeA": {"Value": 3}, "TestProbeB": 4})"));
    EXPECT_EQ(object->get_name(), "kept");
    EXPECT_EQ(object->get_component<ProbeA>()->m_value, 3);
    ASSERT_NE(object->get_component<ProbeB>(), nullptr);
    EXPECT_EQ(object->get_component<ProbeB>()->m_value, 0);
    EXPECT_TRUE(log.contains("Unknown component 'Unknown' on object: 'kept'"));
    EXPECT_TRUE(log.contains("Invalid/No value for 'TestProbeB' on object: 'kept'"));

    rapidjson::Document out;
    // The document starts as JSON null and HasMember needs an object, so save has to set the type
    // itself.
    object->save(out, out.GetAllocator());
    EXPECT_FALSE(out.HasMember("Unknown"));
    // The name is written ahead of the components.
    EXPECT_STREQ(out.MemberBegin()->name.GetString(), "Name");
    EXPECT_EQ(out["TestProbeA"]["Value"].GetInt(), 3);
}

// Takes a weak handle from a raw pointer and checks that the death notice fires exactly once.
TEST_F(ObjectTest, WeakHandlesAndDeathNotice) {
    // Declared outside the inner block because the callback refers to it while the object is being
    // destroyed.
    int deaths = 0;
    std::weak_ptr<Object> handle;
    {
        auto object = std::make_shared<Object>("o");
        object->m_onKilled.add([&deaths] { ++deaths; });
        Object* raw = object.get();
        handle = raw->weak_from_this();
        EXPECT_EQ(handle.lock(), object);
    }
    EXPECT_TRUE(handle.expired());
    EXPECT_EQ(deaths, 1);
}

TEST_F(ObjectTest, AnUpdateThatAddsOrRemovesComponentsMeetsThemByTypeId) {
    // Three probes in type-id order, first and last on the object next to a Transform (which has no update).
    using ProbeC = TestProbe<2>;
    std::vector<std::pair<int, std::string>> ids = {{ProbeA::static_type_id(), "A"},
                                                    {ProbeB::static_type_id(), "B"},
                                                    {ProbeC::static_type_id(), "C"}};
    // Which probe has the lowest type id is not fixed, so the probes are ranked here and called
    // first, middle and last from now on.
    std::sort(ids.begin(), ids.end());
    auto object = std::make_shared<Object>("o");
    object->add_component<Transform>();
    // The map keeps its own reference to each probe, so a probe that is taken off the object
    // during its own update stays alive while its callback is still running.
    std::map<std::string, std::shared_ptr<Component>> probes = {
        {"A", std::make_shared<ProbeA>()}, {"B", std::make_shared<ProbeB>()}, {"C", std::make_shared<ProbeC>()}};
    const std::string first = ids[0].second, middle = ids[1].second, last = ids[2].second;
    object->add_component(true, probes[first]);
    object->add_component(true, probes[last]);
    m_space.get_object_mgr()->add_object(true, object);
    // The first one's update takes the last one off and puts the middle one on: the middle one runs in the
    // same pass, the last one does not. Then the middle one takes itself off during its own update.
    bool once = true;
    const auto firstUpdate = [&](Component&) {
        // The exchange gives true on the first call and false later, so the swap happens in one
        // pass and the second pass stays undisturbed.
        if (std::exchange(once, false)) {
            object->remove_component(ids[2].first);
            object->add_component(true, probes[middle]);
        }
    };
    const auto middleUpdate = [&](Component&) { object->remove_component(ids[1].first); };
    // Each probe type has its own m_onUpdate signature, so the concrete type must be found first.
    // The shared Component& function fits all of them, since a probe reference converts to its
    // base.
    const auto set_on_update = [](Component& probe, const std::function<void(Component&)>& function) {
        if (auto* a = dynamic_cast<ProbeA*>(&probe)) {
            a->m_onUpdate = function;
        } else if (auto* b = dynamic_cast<ProbeB*>(&probe)) {
            b->m_onUpdate = function;
        } else {
            // A cast to a reference throws on a mismatch, so an unexpected type ends the test
            // instead of being skipped.
            dynamic_cast<ProbeC&>(probe).m_onUpdate = function;
        }
    };
    set_on_update(*probes[first], firstUpdate);
    set_on_update(*probes[middle], middleUpdate);
    probe_events().clear();
    m_space.update(0.016f);
    const auto update_of = [](const std::string& probe) { return "o." + probe + ":update"; };
    const Events events = probe_events();
    // Counts single events, because the log of this pass also holds the link, enable and disable
    // calls caused by the swap.
    EXPECT_EQ(std::count(events.begin(), events.end(), update_of(first)), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), update_of(middle)), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), update_of(last)), 0);
    EXPECT_EQ(object->get_component(ids[1].first), nullptr);

    probe_events().clear();
    m_space.update(0.016f);
    // Now an exact comparison is possible: the middle and last probes are off the object and
    // nothing changes during this pass.
    EXPECT_EQ(probe_events(), Events{update_of(first)});
}
