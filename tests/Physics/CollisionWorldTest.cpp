// The collision pass over a space: layers, records on both sides, colliders rather than objects in the tree,
// partners that die between passes or leave during a pass, ray probes, and tile maps through their tiles.
#include "PhysicsScene.h"
#include "TestSupport.h"

#include "Core/Log.h"
#include "Physics/CollisionDetection.h"
#include "Physics/Raycast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A stand-in tile map: its tiles are box-collider objects that belong to no space.
class FakeTilemap : public BaseComponentChild<FakeTilemap, Collider> {
public:
    // Reporting TILEMAP makes check_collision go through the tiles below instead of treating this
    // collider as one box or circle.
    ColliderShape get_shape() const override { return ColliderShape::TILEMAP; }
    // The span is a view into m_tiles, so it is valid until that vector is assigned or resized.
    std::span<const std::shared_ptr<Object>> get_tile_objects() const override { return m_tiles; }
    // Public so that a test can fill it directly. The map shares ownership of its tiles, which
    // keeps them alive without a space to hold them.
    std::vector<std::shared_ptr<Object>> m_tiles;
};

// A member of the group with no shape of its own.
class Shapeless : public BaseComponentChild<Shapeless, Collider> {};

// Keeps the order of the records and names a collider's owner once per record, so an object with
// two colliders shows up twice.
std::vector<std::string> names_of_others(const Collider& collider) {
    std::vector<std::string> names;
    for (const CollisionData& record : collider.get_colliding_with()) {
        // The partner can be gone by now, in which case this is null. Holding the pointer in a
        // local keeps the partner alive while its name is read.
        const auto other = record.get_other();
        names.push_back(other ? other->get_owner()->get_name() : "<gone>");
    }
    return names;
}

}   // namespace

TEST(CollisionWorld, OnlyDifferentLayersMeetAndBothSidesHearOfIt) {
    PhysicsScene scene;
    auto a = scene.box("A", {0, 0, 0}, {2, 2}, 0);
    auto b = scene.box("B", {1.5f, 0, 0}, {2, 2}, 0);
    scene.step();
    // A spans -1 to 1 and B spans 0.5 to 2.5, so they do overlap. The shared layer 0 alone keeps
    // them from meeting.
    EXPECT_FALSE(PhysicsScene::collider(*a).is_colliding());

    PhysicsScene::collider(*b).set_collision_layer(1);
    std::vector<glm::vec2> heard;
    // The listener gets B's own record, so the push it hears is the one that moves B and not A's
    // mirrored one.
    PhysicsScene::collider(*b).m_onCollision.add([&heard](const CollisionData& d) { heard.push_back(d.m_penetration); });
    scene.step();
    const Collider& ca = PhysicsScene::collider(*a);
    const Collider& cb = PhysicsScene::collider(*b);
    ASSERT_EQ(ca.get_colliding_with().size(), 1u);
    ASSERT_EQ(cb.get_colliding_with().size(), 1u);
    // The overlap on x is 1 - 0.5 = 0.5. A record holds the push for the collider that owns it: A
    // goes left and B goes right by the same amount.
    EXPECT_EQ(ca.get_colliding_with()[0].get_pen_vector(), glm::vec2(-0.5f, 0));
    EXPECT_EQ(cb.get_colliding_with()[0].get_pen_vector(), glm::vec2(0.5f, 0));
    EXPECT_EQ(heard, std::vector<glm::vec2>{glm::vec2(0.5f, 0)});
    EXPECT_TRUE(ca.is_colliding_with("B"));
    // Names are compared exactly, so neither a change of case nor a trailing space matches.
    EXPECT_FALSE(ca.is_colliding_with("b"));
    EXPECT_FALSE(ca.is_colliding_with("B "));

    // Apart again: the next pass drops the old contacts.
    b->get_component<Transform>()->set_position({10, 0, 0});
    scene.step();
    EXPECT_FALSE(ca.is_colliding());
    EXPECT_FALSE(cb.is_colliding());
}

TEST(CollisionWorld, EveryColliderOfAnObjectTakesPartButDisabledOnesCollectNothing) {
    PhysicsScene scene;
    auto both = scene.box("Both", {0, 0, 0}, {2, 2}, 1);
    auto ring = both->add_component<CircleCollider>();
    // The object's box is on layer 1, so the layer rule would let the two meet. It is the shared
    // owner that keeps them apart.
    ring->set_collision_layer(2);
    auto target = scene.box("Target", {0, 1.5f, 0}, {2, 2}, 0);
    scene.step();
    // One record per touching collider, not per object: the box and the ring both overlap the
    // target and are both listed.
    EXPECT_EQ(names_of_others(PhysicsScene::collider(*target)), (std::vector<std::string>{"Both", "Both"}));
    // An object's own colliders never meet each other.
    EXPECT_EQ(ring->get_colliding_with().size(), 1u);

    ring->set_enabled(false);
    // Records are rebuilt by a pass, so the target's second record goes with this step and the one
    // from the box stays.
    scene.step();
    EXPECT_FALSE(ring->is_colliding());
    EXPECT_EQ(PhysicsScene::collider(*target).get_colliding_with().size(), 1u);
}

TEST(CollisionWorld, CollidersOutsideTheRootNeverCollide) {
    PhysicsScene scene;
    auto a = scene.box("A", {3000, 0, 0}, {2, 2}, 0);
    auto b = scene.box("B", {3000.5f, 0, 0}, {2, 2}, 1);
    // The boxes overlap by 1.5 and are on different layers, so they would meet if they were near
    // the origin. Their position beyond the area of the tree's root is what rules the pair out.
    scene.step();
    EXPECT_FALSE(PhysicsScene::collider(*a).is_colliding());
}

TEST(CollisionWorld, RecordsDoNotKeepOrDangleOnADestroyedPartner) {
    PhysicsScene scene;
    auto player = scene.box("Player", {0, 0, 0}, {2, 2}, 0);
    auto coin = scene.box("Coin", {1, 0, 0}, {2, 2}, 1);
    scene.step();
    const Collider& collider = PhysicsScene::collider(*player);
    ASSERT_TRUE(collider.is_colliding_with("Coin"));
    // A copied record has to behave like the stored one: it must not keep the coin alive either,
    // nor point at freed memory afterwards.
    const CollisionData copy = collider.get_colliding_with()[0];

    coin->destroy();
    scene.m_space.get_object_mgr()->release_destroyed();
    // The manager let go of the coin in the line above, and this handle is the last one. If a
    // record owned its partner, get_other would still return the coin below.
    coin.reset();
    EXPECT_EQ(collider.get_colliding_with()[0].get_other(), nullptr);
    EXPECT_EQ(copy.get_other(), nullptr);
    // The record is still in the list until the next pass, so a search by name has to pass over
    // partners that no longer exist.
    EXPECT_FALSE(collider.is_colliding_with("Coin"));
    // The stale record goes with this pass, which rebuilds the contacts from the colliders still
    // listed.
    scene.step();
    EXPECT_FALSE(collider.is_colliding());
}

TEST(CollisionWorld, APartnerThatLeavesDuringThePassCollectsNothing) {
    PhysicsScene scene;
    auto a = scene.box("A", {0, 0, 0}, {2, 2}, 0);
    auto b = scene.box("B", {1, 0, 0}, {2, 2}, 1);
    // C spans -2 to 0 and B spans 0 to 2, so they merely touch at an edge and don't meet. A
    // overlaps both of them by 1.
    auto c = scene.box("C", {-1, 0, 0}, {2, 2}, 2);
    Collider& cb = PhysicsScene::collider(*b);
    // The first contact of the pass switches B off, as a script reacting to it might; then C is destroyed.
    PhysicsScene::collider(*a).m_onCollision.add([&](const CollisionData&) {
        // This runs in the middle of the pass, while the world is still working through its pairs.
        // Removing colliders here must neither upset that work nor leave B with a record of the
        // contact that switched it off.
        cb.set_enabled(false);
        c->destroy();
    });
    scene.step();
    EXPECT_FALSE(cb.is_colliding());
    EXPECT_FALSE(scene.world().contains(cb));
    // A alone is left. The disabled B and the destroyed C are both off the list by the end of the
    // same pass.
    EXPECT_EQ(scene.world().get_colliders().size(), 1u);
    // A may have kept records from the pass in which its partners left. The next pass finds no
    // partner for it and clears them.
    scene.step();
    EXPECT_FALSE(PhysicsScene::collider(*a).is_colliding());
}

TEST(CollisionWorld, LaterTestsOfAPassSeeWhatAResponseMoved) {
    // The moved child has its turn after the bar, or the bar after the child.
    for (const bool barFirst : {false, true}) {
        SCOPED_TRACE(barFirst ? "bar listed first" : "child listed first");
        PhysicsScene scene;
        scene.box("Floor", {0, 0, 0}, {10, 2}, 1);
        if (barFirst) {
            scene.box("Bar", {0, 4.0f, 0}, {1, 0.1f}, 3);
        }
        auto body = scene.box("Body", {0, 1.4f, 0}, {1, 1}, 0);   // sunk 0.1 into the floor
        PhysicsScene::body(*body).set_using_gravity(false);
        // A child 2 above the body, and a thin bar that only the child's top reaches once the body is pushed up.
        auto child = PhysicsScene::make<BoxCollider>("Child", {0, 2, 0}, {1, 1}, 2);
        scene.m_space.get_object_mgr()->add_object(true, child);
        child->set_parent(body.get(), false);
        if (!barFirst) {
            scene.box("Bar", {0, 4.0f, 0}, {1, 0.1f}, 3);
        }
        scene.step();
        EXPECT_NEAR(PhysicsScene::position(*body).y, 1.5f, 1e-5f);
        EXPECT_TRUE(PhysicsScene::collider(*child).is_colliding_with("Bar"));
    }
}

TEST(CollisionWorld, AnObjectArrivingWithEnabledCollidersCanBeListed) {
    PhysicsScene first, second;
    auto crate = first.box("Crate", {0, 0, 0}, {1, 1}, 0);
    // The colliders stay enabled while they are taken out of the world. No on_enable call follows
    // when the object arrives elsewhere, so add_object has to list them itself.
    first.world().remove_object(*crate);
    EXPECT_FALSE(first.world().contains(PhysicsScene::collider(*crate)));
    second.world().add_object(*crate);
    EXPECT_TRUE(second.world().contains(PhysicsScene::collider(*crate)));
    first.world().add_object(*crate);   // a collider is listed by one world at a time
    EXPECT_FALSE(second.world().contains(PhysicsScene::collider(*crate)));
    // Joining the first world again took the crate off the second one's list and lists it here
    // exactly once.
    EXPECT_EQ(first.world().get_colliders().size(), 1u);
}

TEST(CollisionWorld, CircleBoxLinesOnlyForPairsThatTouch) {
    LogCapture log;
    // Lines kept from before the capture existed arrive with it; only what follows counts.
    const size_t before = log.count(LOG_LEVEL_INFO);
    PhysicsScene scene;
    scene.box("Floor", {0, 0, 0}, {10, 2}, 0);
    // The floor's top is at 1 and the ball's lowest point at 1.5, so the pair is half a unit
    // apart. The layers differ, so it is the distance and not the layer rule that must keep the
    // log quiet.
    auto ball = scene.circle("Ball", {0, 2.5f, 0}, 1.0f, 1);
    scene.step(3);
    EXPECT_EQ(log.count(LOG_LEVEL_INFO), before);
    // The lowest point is now at 0.5, which sinks the ball 0.5 into the floor.
    ball->get_component<Transform>()->set_position({0, 1.5f, 0});
    scene.step();
    const std::vector<std::string> lines = log.lines(LOG_LEVEL_INFO);
    // One pass over one touching pair writes a single line, although both sides get a record. The
    // check has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("INFO: Collided T"), std::string::npos);
    EXPECT_EQ(PhysicsScene::collider(*ball).get_colliding_with()[0].get_pen_vector(), glm::vec2(0, 0.5f));
}

TEST(CollisionWorld, RayProbes) {
    PhysicsScene scene;
    auto ghost = scene.box("Ghost", {0, 0, 0}, {2, 2}, 0);
    PhysicsScene::collider(*ghost).set_ghost(true);
    scene.box("Solid", {10, 0, 0}, {2, 2}, 0);
    scene.box("Ahead", {20, -1, 0}, {2, 1}, 0);   // covers 0.5 to 1.5 units below (20, 0)
    // The probes look colliders up in the tree, and it takes a pass to put newly added ones there.
    scene.step();

    // A ray is tested at points along its length, starting at the origin. From (20, 0) the first
    // point is above the box, which spans -1.5 to -0.5 on y. The second, at (20, -1), is inside
    // it, one unit along, so the squared distance is 1. An origin inside a solid box gives 0,
    // while a ghost lets the ray through.
    struct Case { const char* name; glm::vec3 origin; bool hit; float sqDistance; };
    const Case cases[] = {
        {"inside a ghost", {0, 0, 0}, false, 0},
        {"inside a solid box", {10, 0, 0}, true, 0},
        {"found at the second sample", {20, 0, 0}, true, 1},
        {"nothing below", {-30, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Raycast ray(scene.world(), c.origin, {0, -4});
        EXPECT_EQ(ray.m_hit, c.hit);
        EXPECT_FLOAT_EQ(ray.m_sqDistance, c.sqDistance);
        // The record is present exactly when the ray hit, so callers have to test it before
        // reading it.
        EXPECT_EQ(ray.m_data.has_value(), c.hit);
    }

    // A collider that is switched off leaves the tree at once.
    auto solid = scene.m_space.get_object_mgr()->find_by_name("Solid");
    PhysicsScene::collider(*solid).set_enabled(false);
    // No step runs after the switch-off, so this fails if removal from the tree waits for the next
    // pass.
    EXPECT_FALSE(Raycast(scene.world(), {10, 0, 0}, {0, -1}).m_hit);
}

TEST(CollisionWorld, TileMapsCollideThroughTheirTiles) {
    LogCapture log;
    auto map = std::make_shared<Object>("Map");
    map->add_component<Transform>();
    auto tilemap = map->add_component<FakeTilemap>();
    // The floor tile spans -5 to 5 on x with its top at 1. The wall tile stands on its right end,
    // from 5 to 6 on x and from 1 to 3 on y.
    tilemap->m_tiles = {PhysicsScene::make<BoxCollider>("ColliderObj", {0, 0, 0}, {10, 2}, 0),
                        PhysicsScene::make<BoxCollider>("ColliderObj", {5.5f, 2, 0}, {1, 2}, 0)};
    // Sunk 0.2 into the floor tile and 0.3 into the wall tile.
    auto crate = PhysicsScene::make<BoxCollider>("Crate", {4.3f, 1.8f, 0}, {2, 2}, 1);
    // The crate spans 3.3 to 5.3 on x and 0.8 to 2.8 on y. The floor pushes it up by 1 - 0.8 = 0.2
    // and the wall pushes it left by 5.3 - 5 = 0.3. The single contact returned for the map
    // combines both tiles.
    const std::optional<Contact> contact = check_collision(PhysicsScene::collider(*crate), *tilemap);
    ASSERT_TRUE(contact.has_value());
    EXPECT_TRUE(contact->m_collided);
    EXPECT_NEAR(contact->m_penetration.x, -0.3f, 1e-5f);
    EXPECT_NEAR(contact->m_penetration.y, 0.2f, 1e-5f);
    // Two maps give an answer that says no contact, and not an empty optional, so reading the
    // result here is valid.
    EXPECT_FALSE(check_collision(*tilemap, *tilemap)->m_collided);

    const std::optional<CollisionData> inside = check_collision(glm::vec2(5.5f, 2.5f), *tilemap);
    ASSERT_TRUE(inside && inside->m_collided);
    // The point is in the wall tile alone, and the record names that tile's collider rather than
    // the map's.
    EXPECT_EQ(inside->get_other().get(), &PhysicsScene::collider(*tilemap->m_tiles[1]));
    const std::optional<CollisionData> outside = check_collision(glm::vec2(-20, 0), *tilemap);
    // An empty optional means that the test isn't supported for this collider. A miss on a
    // supported one is a record with its flag off and no partner.
    ASSERT_TRUE(outside.has_value());
    EXPECT_FALSE(outside->m_collided);
    EXPECT_EQ(outside->get_other(), nullptr);

    // A collider without a shape has no point test.
    auto odd = std::make_shared<Object>("Odd");
    odd->add_component<Transform>();
    auto shapeless = odd->add_component<Shapeless>();
    // Shapeless doesn't override get_shape, so the point test finds no shape it can handle. It
    // returns nothing and logs a line instead of reporting a miss.
    EXPECT_FALSE(check_collision(glm::vec2(0, 0), *shapeless).has_value());
    EXPECT_TRUE(log.contains("Collision check between point and unsupported collider!"));
}

TEST(CollisionWorld, CollidersThatLeaveAreGoneFromListAndProbesAtOnceAndTheRestKeepTheirOrder) {
    PhysicsScene scene;
    std::vector<std::shared_ptr<Object>> boxes;
    for (int i = 0; i < 5; ++i) {
        // The boxes are 10 apart and 2 wide, so none of them touch. A box's name gives its place
        // in the list.
        boxes.push_back(scene.box("B" + std::to_string(i), {10.0f * static_cast<float>(i), 0, 0}, {2, 2}, i));
    }
    scene.step();
    PhysicsScene::collider(*boxes[1]).set_enabled(false);
    // From here to the probes below no pass runs, and the destroyed object hasn't been released.
    // Both removals must already show in the tree and in the list.
    boxes[3]->destroy();
    std::vector<Collider*> found;
    // Both probes aim at the centres of the boxes that just left, where they would be found if the
    // tree still held them.
    scene.world().query_point({10, 0}, found);
    scene.world().query_point({30, 0}, found);
    for (const Collider* collider : found) {
        EXPECT_NE(collider->get_owner()->get_name(), "B1") << "a disabled collider is never probed";
        EXPECT_NE(collider->get_owner()->get_name(), "B3") << "a destroyed collider is never probed";
    }
    std::vector<std::string> listed;
    for (const Collider* collider : scene.world().get_colliders()) {
        listed.push_back(collider->get_owner()->get_name());
    }
    // The gaps are closed in order. Filling a gap with the last collider would be quicker but
    // would put B4 ahead of B2, and the order of the list decides the order in which pairs are
    // tested.
    EXPECT_EQ(listed, (std::vector<std::string>{"B0", "B2", "B4"}));

    // Back on: after the others, and found again from the next pass on.
    PhysicsScene::collider(*boxes[1]).set_enabled(true);
    EXPECT_EQ(scene.world().get_colliders().back(), &PhysicsScene::collider(*boxes[1]));
    // A collider that was switched on again is listed at once, but the probes find it in the tree
    // after this pass.
    scene.step();
    found.clear();
    scene.world().query_point({10, 0}, found);
    EXPECT_EQ(std::count(found.begin(), found.end(), &PhysicsScene::collider(*boxes[1])), 1);
}

TEST(CollisionWorld, CrowdedPassesFindWhatEveryPairTestedInListOrderFinds) {
    // Piled boxes and circles of mixed sizes over several leaves and across the root's centre lines, a few
    // turned and a few ghosts, some objects with two colliders; the layout shifts between passes. Every pass
    // must give each collider the records of a pass over every pair, in the same order.
    struct Layout {
        const char* name;
        float half;   // half the side of the square the colliders are piled in
        glm::vec2 centre;
    };
    const Layout layouts[] = {{"piled on the centre", 12.0f, {0, 0}}, {"piled off the centre", 9.0f, {300, -700}},
                              {"spread", 400.0f, {0, 0}}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        PhysicsScene scene;
        // The fixed seed repeats the same layout on a given standard library. Another library may
        // draw different numbers from the distributions, which does no harm because the expected
        // records are computed from the layout itself.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> place(-layout.half, layout.half), size(0.3f, 4.0f), unit(0.0f, 1.0f);
        std::vector<std::shared_ptr<Object>> objects;
        for (int i = 0; i < 300; ++i) {
            const glm::vec3 at(layout.centre + glm::vec2(place(random), place(random)), 0.0f);
            auto object = unit(random) < 0.3f ? scene.circle("c" + std::to_string(i), at, size(random) * 0.5f, i % 7)
                                              : scene.box("b" + std::to_string(i), at, {size(random), size(random)}, i % 7);
            Collider& collider = PhysicsScene::collider(*object);
            // Ghosts still take part and get records. The reference loop below has no exception
            // for them, so a pass that left them out would fail.
            collider.set_ghost(i % 11 == 0);
            if (i % 13 == 0) {
                object->get_component<Transform>()->set_rotation(0.6f);
            }
            if (i % 17 == 0) {
                auto second = object->add_component<CircleCollider>();
                second->set_scale(glm::vec2(1.5f));
                // The two colliders of an object can be on different layers: for i = 17 they are
                // on 3 and 2. Without the owner rule such an object would collide with itself.
                second->set_collision_layer(i % 5);
            }
            objects.push_back(object);
        }
        for (int pass = 0; pass < 3; ++pass) {
            // A third of the objects move before each pass, so the world has to notice the moves
            // and file these colliders under their new places in the tree.
            for (size_t i = 0; i < objects.size(); i += 3) {
                Transform& transform = *objects[i]->get_component<Transform>();
                transform.set_position(transform.get_position() + glm::vec3(0.7f, -0.4f, 0.0f));
            }
            // Every pair, in list order, with the positions of this pass.
            std::map<const Collider*, std::vector<std::pair<const Collider*, glm::vec2>>> expected;
            // A copy of the list as it stands before the pass. The same colliders are compared
            // afterwards, by pointer.
            const std::vector<Collider*> listed = scene.world().get_colliders();
            for (size_t i = 0; i < listed.size(); ++i) {
                // Starting at i + 1 visits a pair once, with the earlier collider first. A
                // collider thus collects its partners in list order: those before it while i runs
                // up to its own place, then those after it.
                for (size_t j = i + 1; j < listed.size(); ++j) {
                    const Collider& a = *listed[i];
                    const Collider& b = *listed[j];
                    if (a.get_collision_layer() == b.get_collision_layer() || a.get_owner() == b.get_owner()) {
                        continue;
                    }
                    const std::optional<Contact> contact = check_collision(a, b);
                    if (contact && contact->m_collided) {
                        // The push moves a, the first argument, so b gets the same vector negated.
                        expected[&a].push_back({&b, contact->m_penetration});
                        expected[&b].push_back({&a, -contact->m_penetration});
                    }
                }
            }
            // Runs the collision pass alone, after the expected records were computed from the
            // same positions.
            scene.world().update();
            size_t records = 0;
            for (const Collider* collider : listed) {
                std::vector<std::pair<const Collider*, glm::vec2>> found;
                for (const CollisionData& record : collider->get_colliding_with()) {
                    found.push_back({record.get_other().get(), record.get_pen_vector()});
                }
                // Partners, pushes and their order are compared exactly, with no tolerance. For a
                // collider that touches nothing, the lookup creates an empty list, so an
                // unexpected record fails as well as a missing one.
                ASSERT_EQ(found, expected[collider]) << collider->get_owner()->get_name() << " in pass " << pass;
                records += found.size();
            }
            // Guards against a test that passes because nothing touched. A contact counts twice,
            // once on either side, so 600 records stand for 300 touching pairs. The spread layout
            // is too thin to promise that many and is exempt.
            if (layout.half < 100.0f) {
                EXPECT_GT(records, 600u) << "a crowded layout";
            }
        }
    }
}
