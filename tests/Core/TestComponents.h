// Small components for the object-model tests: probes that record their life cycle, and a dependency web
// (a component needing a Transform, a group with two members, a component needing the group).
#pragma once

#include "Core/ComponentRegistry.h"
#include "Core/ComponentTemplates.h"
#include "Core/Object.h"
#include "Core/Transform.h"

#include <functional>
#include <string>
#include <vector>

// What the probes did, as "<object>.<probe>:<call>", in order.
inline std::vector<std::string>& probe_events() {
    // Created on first use and shared by all files that include this header. Nothing here empties
    // it, so a test that compares the whole list has to clear it first.
    static std::vector<std::string> events;
    return events;
}

// Each N makes a separate component type with its own s_onInit, so ProbeA and ProbeB can be hooked
// and told apart in the event list.
template <int N>
class TestProbe : public BaseComponent<TestProbe<N>> {
public:
    void load(const rapidjson::Value& value) override {
        // A missing or non-integer "Value" leaves m_value as it was.
        if (value.HasMember("Value") && value["Value"].IsInt()) {
            m_value = value["Value"].GetInt();
        }
    }
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override {
        value.AddMember("Value", m_value, allocator);
    }
    void init() override {
        // Recorded before the hook runs, so events caused by the hook come after this probe's own
        // init.
        _record("init");
        if (s_onInit) {
            s_onInit(*this);
        }
    }
    void shutdown() override { _record("shutdown"); }
    void link() override { _record("link"); }
    void on_enable() override { _record("enable"); }
    void on_disable() override { _record("disable"); }
    void update() override {
        _record("update");
        // Calling an empty std::function throws std::bad_function_call, hence the test here and in
        // init().
        if (m_onUpdate) {
            m_onUpdate(*this);
        }
    }
    int get_pre_draw_order() const override { return m_preOrder; }
    void pre_draw() override { _record("pre_draw"); }
    void draw() override { _record("draw"); }
    int get_post_draw_order() const override { return m_postOrder; }
    void post_draw() override { _record("post_draw"); }

    int m_value = 0;
    int m_preOrder = Component::NO_DRAW_ORDER;
    int m_postOrder = Component::NO_DRAW_ORDER;
    // Belongs to a single probe, unlike s_onInit, which is shared by its kind.
    std::function<void(TestProbe&)> m_onUpdate;
    // Run by the init of every probe of this kind while set (a test sets it and clears it again).
    inline static std::function<void(TestProbe&)> s_onInit;

private:
    void _record(const char* call) const {
        // The base class depends on N, so get_owner() is found only through this->. A probe
        // without an owner is recorded as "?".
        const Object* owner = this->get_owner();
        // ProbeB in an object named "Box" records "Box.B:update", as 'A' + 1 is 'B'.
        probe_events().push_back((owner ? owner->get_name() : std::string("?")) + "." + char('A' + N) + ":" +
                                 call);
    }
};
using ProbeA = TestProbe<0>;
using ProbeB = TestProbe<1>;

class NeedsTransform : public DependentComponent<NeedsTransform, Transform> {
public:
    void load(const rapidjson::Value&) override {}
    void save(rapidjson::Value&, rapidjson::Document::AllocatorType&) override {}
    // The pointer is looked up once and not owned, so it is valid only as long as that Transform
    // is.
    void link() override { m_transform = get_owner()->get_component<Transform>(); }
    Transform* m_transform = nullptr; // null in a hand-made object without one
};

// The group itself needs a Transform, so NeedsGroup depends on one indirectly, through the group.
class TestGroup : public DependentComponentGroup<TestGroup, Transform> {
public:
    void load(const rapidjson::Value&) override {}
    void save(rapidjson::Value&, rapidjson::Document::AllocatorType&) override {}
};
class GroupMemberA : public BaseComponentChild<GroupMemberA, TestGroup> {};
class GroupMemberB : public BaseComponentChild<GroupMemberB, TestGroup> {};

// Names the group as its dependency, not one of the two members.
class NeedsGroup : public DependentComponent<NeedsGroup, TestGroup> {
public:
    void load(const rapidjson::Value&) override {}
    void save(rapidjson::Value&, rapidjson::Document::AllocatorType&) override {}
};

// Runs during static initialization, once per program however many files include the header. The
// && chain stops at the first registration that returns false, leaving the later ones undone. The
// strings are the registered names and differ from some class names, as in "TestProbeA" for
// ProbeA.
inline const bool g_testComponentsRegistered =
    register_component<ProbeA>("TestProbeA") && register_component<ProbeB>("TestProbeB") &&
    register_component<NeedsTransform>("TestNeedsTransform") &&
    register_component<GroupMemberA>("TestGroupMemberA") &&
    register_component<GroupMemberB>("TestGroupMemberB") &&
    register_component<NeedsGroup>("TestNeedsGroup") && register_component_group<TestGroup>("TestGroup");
