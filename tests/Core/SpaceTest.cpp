/*
 * Drives a whole Space: depth order, destruction, unloading, moves to another space, level
 * requests, rendering flags and shutdown. Many tests give a probe an m_onUpdate callback that
 * calls back into the space in the middle of its update, then read the event log and the list of
 * object names to see what the pass did. Objects destroyed during a pass are released after it, so
 * tests hold weak pointers and drop their own references first. The fixture clears the log before
 * a test and resets the camera seam after it, since both are reached through free functions.
 */
#include "Core/CameraSeam.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "FixtureData.h"
#include "TestComponents.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Without a Transform the depth z is ignored, as there is nothing to carry it.
std::shared_ptr<Object> make_probe(const std::string& name, bool withTransform = false, float z = 0.0f) {
    auto object = std::make_shared<Object>(name);
    if (withTransform) {
        object->add_component<Transform>(glm::vec3(0.0f, 0.0f, z));
    }
    object->add_component<ProbeA>();
    return object;
}

// Returns the names in list order, so comparing the result checks order as well as content.
std::vector<std::string> names(const ObjectMgr& objects) {
    std::vector<std::string> out;
    for (const auto& object : objects.get_objects()) {
        out.push_back(object->get_name());
    }
    return out;
}

class SpaceTest : public testing::Test {
protected:
    void SetUp() override { probe_events().clear(); }
    // Runs before the fixture's members are destroyed, so a replaced seam is gone while the space
    // still exists.
    void TearDown() override { get_camera_seam() = CameraSeam(); }

    LogCapture m_log;
    FixtureData m_data;
    Space m_space{"Game"};
    // Has to stay below m_space, which its initialiser dereferences.
    ObjectMgr& m_objects = *m_space.get_object_mgr();
};

} // namespace

// Checks that objects are inserted by ascending z, with ties in order of arrival and objects
// without a Transform at the end.
TEST_F(SpaceTest, DepthOrder) {
    struct OrderCase {
        const char* name;
        std::vector<float> depths; // NAN: no Transform
        std::vector<std::string> order;
    };
    const float none = NAN;
    // Depths 2, -1 and 0.5 sort to -1, 0.5, 2 and thus o1, o2, o0. With 0, 1, 0 the two zeros keep
    // their arrival order, giving o0, o2, o1.
    const OrderCase cases[] = {
        {"equal depths keep their arrival", {0.0f, 1.0f, 0.0f}, {"o0", "o2", "o1"}},
        {"farther back first", {2.0f, -1.0f, 0.5f}, {"o1", "o2", "o0"}},
        {"no Transform goes last", {1.0f, 0.0f, none}, {"o1", "o0", "o2"}},
        {"no Transform stays behind later arrivals", {1.0f, none, 0.0f}, {"o2", "o0", "o1"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list left by the previous case; the space can be filled again afterwards.
        m_space.shutdown();
        for (size_t i = 0; i < c.depths.size(); ++i) {
            // NAN compares unequal even to itself, so the marker can be found with isnan but not
            // with ==.
            const bool placed = !std::isnan(c.depths[i]);
            // Objects join one by one and no sort is requested, so the expected order has to come
            // from the insertion alone.
            m_objects.add_object(true,
                                 make_probe("o" + std::to_string(i), placed, placed ? c.depths[i] : 0.0f));
        }
        EXPECT_EQ(names(m_objects), c.order);
    }

    // A depth change shows after a re-sort; "find" returns the earlier of two equal names.
    m_space.shutdown();
    for (const char* name : {"o0", "o1", "o2"}) {
        m_objects.add_object(true, make_probe(name, true));
    }
    // All three sit at depth 0 in arrival order. Moving o0 to 5 makes it the last one once the
    // list is sorted.
    m_objects.get_objects()[0]->get_component<Transform>()->set_position({0.0f, 0.0f, 5.0f});
    m_objects._sort_objects();
    EXPECT_EQ(names(m_objects), (std::vector<std::string>{"o1", "o2", "o0"}));
    // The new "o0" at -3 goes to the front while the older one stays at the back, so the name
    // lookup must return the newcomer at index 0.
    m_objects.add_object(true, make_probe("o0", true, -3.0f));
    EXPECT_EQ(m_objects.find_by_name("o0"), m_objects.get_objects()[0]);
    EXPECT_EQ(m_objects.find_by_name("missing"), nullptr);
}

TEST_F(SpaceTest, SelfDestroyDuringUpdateIsDeferredToAfterThePass) {
    auto first = make_probe("first");
    auto second = make_probe("second");
    // A second component after ProbeA shows that the rest of the object still gets its update
    // after the destroy call.
    first->add_component<ProbeB>();
    first->get_component<ProbeA>()->m_onUpdate = [](ProbeA& probe) {
        // Reaches the object through the probe. Capturing the shared pointer would make the object
        // keep itself alive, and the weak pointer would not expire.
        probe.get_owner()->destroy();
        EXPECT_TRUE(probe.is_initialized()) << "destroy inside the object's own update must only mark it";
    };
    m_objects.add_object(true, first);
    m_objects.add_object(true, second);
    std::weak_ptr<Object> watch = first;
    // Leaves the space as the holder, so the weak pointer below tells whether the space let go.
    first.reset();
    probe_events().clear();

    m_space.update(0.016f);
    // The pass runs to its end, including the second object, before anything is stopped. Then each
    // component is disabled and shut down in turn, A completely before B.
    EXPECT_EQ(probe_events(),
              (Events{"first.A:update", "first.B:update", "second.A:update", "first.A:disable",
                      "first.A:shutdown", "first.B:disable", "first.B:shutdown"}));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(names(m_objects), (std::vector<std::string>{"second"}));
}

TEST_F(SpaceTest, DestroyOutsideOwnUpdateKeepsTheObjectUntilTheSafePoint) {
    auto victim = make_probe("victim");
    auto killer = make_probe("killer");
    m_objects.add_object(true, victim);
    m_objects.add_object(true, killer);
    std::weak_ptr<Object> watch = victim;
    // Like a message handler of the victim's script: it destroys its own object, then goes on running in it.
    killer->get_component<ProbeA>()->m_onUpdate = [watch, this](ProbeA&) {
        // The callback holds the victim weakly and locks it just for its own duration; a strong
        // capture would keep the object alive after the pass.
        const std::shared_ptr<Object> target = watch.lock();
        ASSERT_TRUE(target);
        ProbeA* script = target->get_component<ProbeA>();
        target->destroy();
        // Destroying has two stages: the object vanishes from lookups at once, but its components
        // stay in place and initialised until the safe point.
        EXPECT_EQ(m_objects.find_by_name("victim"), nullptr) << "lookups must no longer find it";
        ASSERT_EQ(target->get_component<ProbeA>(), script);
        EXPECT_TRUE(script->is_initialized());
        script->m_value = 42;
        target->destroy(); // a second call changes nothing
    };
    // Gives up the test's reference, so expiry after the update proves that the space released the
    // object.
    victim.reset();
    m_space.update(0.016f);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(names(m_objects), (std::vector<std::string>{"killer"}));

    // From outside any update (a key handler, a console line): out of the list now, freed by the safe point.
    auto later = make_probe("later");
    m_objects.add_object(true, later);
    later->destroy();
    EXPECT_EQ(m_objects.find_object(later.get()), nullptr);
    // Off the list, but not stopped yet: disabling is left to release_destroyed.
    EXPECT_TRUE(later->get_component<ProbeA>()->is_enabled());
    m_objects.release_destroyed();
    // The object itself survives through the local pointer, yet its components have been taken
    // off.
    EXPECT_EQ(later->get_component<ProbeA>(), nullptr);
}

TEST_F(SpaceTest, UnloadDuringTheWalkEndsItSafely) {
    auto first = make_probe("first");
    first->get_component<ProbeA>()->m_onUpdate = [this](ProbeA& probe) {
        // Unloads the level while the walk is inside its first object. The running probe must
        // remain initialised until its callback has returned.
        m_space.unload_level();
        EXPECT_TRUE(probe.is_initialized());
        // Added after the unload in the same callback, so it has to survive: the unload covers
        // what was listed when it was called.
        m_objects.add_object(true, make_probe("spawned"));
    };
    m_objects.add_object(true, first);
    m_objects.add_object(true, make_probe("second"));
    first.reset();
    probe_events().clear();
    m_space.update(0.016f);
    EXPECT_EQ(names(m_objects), (std::vector<std::string>{"spawned"}));
    // The second object was unloaded before the walk reached it and must not be updated any more.
    EXPECT_EQ(std::count(probe_events().begin(), probe_events().end(), "second.A:update"), 0);
    // Exactly one shutdown: unloading and the later release must not both stop the component.
    EXPECT_EQ(std::count(probe_events().begin(), probe_events().end(), "first.A:shutdown"), 1);
}

TEST_F(SpaceTest, MoveToSpaceKeepsTheScreenPose) {
    Space hud("HUD");
    // A fake pair of cameras: the HUD shows the world at half size. Put back at the end, since it refers to `hud`.
    struct SeamGuard {
        // The guard is declared after the HUD space, so it is destroyed first and the callback
        // that refers to that space is replaced while the space is still there.
        decltype(get_camera_seam().m_carryPose) m_saved = get_camera_seam().m_carryPose;
        ~SeamGuard() { get_camera_seam().m_carryPose = std::move(m_saved); }
    } seamGuard;
    get_camera_seam().m_carryPose = [&hud](const Space&, const Space& to, glm::vec3& position,
                                           glm::vec2& scale) {
        // The factor depends on the target: half size towards the HUD, double on the way back, so
        // a round trip restores the pose.
        const float k = &to == &hud ? 0.5f : 2.0f;
        position *= k;
        scale *= k;
    };
    auto mover = make_probe("mover", true, 4.0f);
    m_objects.add_object(true, mover);
    m_objects.add_object(true, make_probe("after"));
    mover->get_component<ProbeA>()->m_onUpdate = [&hud](ProbeA& probe) {
        // Moves the object from within its own update, while the old space is still walking its
        // list.
        probe.get_owner()->move_to_space(&hud);
    };
    m_space.update(0.016f);
    EXPECT_EQ(names(m_objects), (std::vector<std::string>{"after"}));
    EXPECT_EQ(names(*hud.get_object_mgr()), (std::vector<std::string>{"mover"}));
    EXPECT_EQ(mover->get_space(), &hud);
    // The whole position vector is scaled, depth included: z goes from 4 to 4 * 0.5 = 2.
    EXPECT_EQ(mover->get_component<Transform>()->get_world_position(), glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_TRUE(mover->get_component<ProbeA>()->is_enabled());

    // Asked from elsewhere, the old space drops it at once.
    mover->get_component<ProbeA>()->m_onUpdate = nullptr;
    mover->move_to_space(&m_space);
    EXPECT_EQ(hud.get_object_mgr()->find_object(mover.get()), nullptr);
    EXPECT_EQ(m_objects.find_object(mover.get()), mover);
    // The scale went 1 * 0.5 * 2 = 1, so both moves passed through the pose callback.
    EXPECT_EQ(mover->get_component<Transform>()->get_world_scale(), glm::vec2(1.0f));
}

TEST_F(SpaceTest, LevelRequestsAndTheLoadedCallback) {
    LevelMgr& levels = *m_space.get_level_mgr();
    Events seen;
    levels.load(true, "Second", [&seen](LevelMgr&) { seen.push_back("first callback"); });
    // Requested before the first load was served, so it replaces that load together with its
    // callback: "first callback" never appears in the list.
    levels.load(true, "Probes", [&seen, this](LevelMgr& loaded) {
        EXPECT_EQ(&loaded, m_space.get_level_mgr());
        seen.push_back("callback");
    });
    m_space.set_paused(true);
    m_space.update(0.5f);
    // The frame time is recorded even while the space is paused.
    EXPECT_EQ(m_space.m_dt, 0.5f);
    EXPECT_TRUE(levels.is_pending()) << "a paused space serves no request";
    EXPECT_TRUE(m_objects.get_objects().empty());

    m_space.set_paused(false);
    probe_events().clear();
    m_space.update(0.016f);
    EXPECT_EQ(names(m_objects), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(levels.get_current_level(), "Probes");
    // The level is in place, but its callback waits for the next update.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(m_objects.get_objects()[0]->get_component<ProbeA>()->m_value, 1);

    m_objects.get_objects()[0]->get_component<ProbeA>()->m_onUpdate = [&seen](ProbeA&) {
        seen.push_back("update");
    };
    m_space.update(0.016f);
    m_space.update(0.016f);
    // On the following update the callback runs ahead of the components, and it runs once: two
    // updates give one "callback" and two "update" entries.
    EXPECT_EQ(seen, (Events{"callback", "update", "update"}));

    // Enable false: every component joins initialised and stays disabled.
    levels.load(false, "Second");
    m_space.update(0.016f);
    EXPECT_EQ(levels.get_previous_level(), "Probes");
    // Stops the test here if the level did not load, since the next line takes the element at
    // index 0.
    ASSERT_EQ(m_objects.get_objects().size(), 1u);
    const ProbeA* probe = m_objects.get_objects()[0]->get_component<ProbeA>();
    EXPECT_TRUE(probe->is_initialized());
    EXPECT_FALSE(probe->is_enabled());

    // The empty name empties the space without reading anything.
    levels.load(true, "");
    m_space.update(0.016f);
    EXPECT_TRUE(m_objects.get_objects().empty());
}

TEST_F(SpaceTest, RenderingFlagsAndShutdown) {
    auto object = make_probe("drawn");
    m_objects.add_object(true, object);
    // Rendering starts switched on, and the toggle returns the new state, here false.
    EXPECT_FALSE(m_space.toggle_rendering());
    probe_events().clear();
    m_space.draw();
    EXPECT_TRUE(probe_events().empty());
    EXPECT_TRUE(m_space.enable_rendering());
    m_space.draw();
    EXPECT_EQ(probe_events(), (Events{"drawn.A:draw"}));
    // Without a progress function the answer is 0; once one is set, its result is passed on.
    EXPECT_EQ(m_space.get_load_progress(), 0.0f);
    m_space.set_load_progress([] { return 0.25f; });
    EXPECT_EQ(m_space.get_load_progress(), 0.25f);

    // Objects and archetypes are stopped by the space itself, even while someone else still holds them.
    auto archetype = make_probe("archetype");
    m_objects.add_archetype(archetype);
    // Held by a unique_ptr so that its destruction happens at a chosen point, between clearing the
    // log and shutting down the other space.
    auto doomed = std::make_unique<Space>("Firefly");
    doomed->get_object_mgr()->add_object(true, make_probe("firefly"));
    doomed->get_object_mgr()->add_archetype(make_probe("firefly archetype"));
    probe_events().clear();
    doomed.reset();
    m_space.shutdown();
    // Destroying a space and calling shutdown stop things the same way: objects first, then
    // archetypes. Archetypes were never enabled, so they have no disable event.
    EXPECT_EQ(probe_events(),
              (Events{"firefly.A:disable", "firefly.A:shutdown", "firefly archetype.A:shutdown",
                      "drawn.A:disable", "drawn.A:shutdown", "archetype.A:shutdown"}));
    EXPECT_TRUE(m_objects.get_archetypes().empty());
}
