// The selection tool: its geometry as tables (edge grabs, resize steps with the collapse, the pick test), then
// whole gestures through the editor's frame: resizing with one undo step, moving a child and undoing, a depth
// drag undone back into depth order, snapping, picking, and turning an emitter with the arrow keys.
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/Graphics.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/Tilemap.h"
#include "ToolFixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A quarter turn in radians. As a float it is not exact, so a turned vector keeps a tiny
// remainder; the turned cases below either lie well clear of a boundary or are compared with
// expect_near.
constexpr float HALF_PI = 1.5707964f;

using Edge = SelectionTool::Edge;

TEST(SelectionToolGeometryTest, EdgeGrabs) {
    // A 100 x 50 pixel object, margin 5; offsets from its screen centre, y downward.
    struct GrabCase {
        const char* name;
        glm::vec2 offset;
        float rotation;
        // A bit mask of Edge values: a corner sets two bits, and 0 means that no edge is grabbed.
        int edges;
    };
    // The half extents are 50 and 25, so an offset of 53 is 3 past the right edge and within the
    // margin of 5, while 56 is 6 past it and grabs nothing. For a turned object the offset counts
    // in the object's own axes: 53 px above the centre is its local right side, and 53 px beside
    // it is 28 beyond its half height of 25.
    const GrabCase cases[] = {
        {"3 px outside the right edge", {53.0f, 0.0f}, 0.0f, Edge::RIGHT},
        {"6 px outside the right edge", {56.0f, 0.0f}, 0.0f, 0},
        {"3 px outside the left edge", {-53.0f, 0.0f}, 0.0f, Edge::LEFT},
        {"just above the top edge", {0.0f, -27.0f}, 0.0f, Edge::TOP},
        {"just below the bottom edge", {0.0f, 27.0f}, 0.0f, Edge::BOTTOM},
        {"lower right corner", {52.0f, 27.0f}, 0.0f, Edge::RIGHT | Edge::BOTTOM},
        {"upper left corner", {-52.0f, -27.0f}, 0.0f, Edge::LEFT | Edge::TOP},
        {"inside", {10.0f, 5.0f}, 0.0f, 0},
        {"turned 90 degrees: its right edge shows on top", {0.0f, -53.0f}, HALF_PI, Edge::RIGHT},
        {"turned 90 degrees: beside it is now outside", {53.0f, 0.0f}, HALF_PI, 0},
    };
    for (const GrabCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectionTool::grab_edges(c.offset, {100.0f, 50.0f}, c.rotation, 5.0f), c.edges);
    }
}

TEST(SelectionToolGeometryTest, HitTest) {
    struct HitCase {
        const char* name;
        glm::vec2 offset;
        float rotation;
        bool hit;
    };
    // The edge itself counts as a hit: 50 equals the half width, 51 is past it. After a quarter
    // turn the half width of 50 lies along the screen's y axis, so 45 hits there, while 45 along x
    // exceeds the half height of 25.
    const HitCase cases[] = {
        {"centre", {0.0f, 0.0f}, 0.0f, true},
        {"on the right edge", {50.0f, 0.0f}, 0.0f, true},
        {"1 px past it", {51.0f, 0.0f}, 0.0f, false},
        {"turned: tall now", {0.0f, 45.0f}, HALF_PI, true},
        {"turned: narrow now", {45.0f, 0.0f}, HALF_PI, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectionTool::hits(c.offset, {100.0f, 50.0f}, c.rotation), c.hit);
    }
}

TEST(SelectionToolGeometryTest, ResizeStepsKeepTheOppositeEdge) {
    // A 20 x 10 object centred on the origin.
    struct ResizeCase {
        const char* name;
        int edges;
        glm::vec2 motion;
        float rotation;
        glm::vec2 scale;
        // Given in world axes, not the object's own: the turned case widens the object along its
        // local x, yet its centre moves along world y.
        glm::vec2 centreShift;
    };
    // Here y points up, unlike in the grab and hit tables. The size changes by the motion along
    // the grabbed edge's axis and the centre moves by half of it, which keeps the opposite edge in
    // place: 20 + 10 = 30 wide with a shift of 5. Motion along an axis without a grabbed edge is
    // dropped, like the 3 in the first case. Pulling the bottom edge 4 up shrinks the height to 6,
    // and the centre still rises by 2.
    const ResizeCase cases[] = {
        {"right edge 10 to the right", Edge::RIGHT, {10.0f, 3.0f}, 0.0f, {30.0f, 10.0f}, {5.0f, 0.0f}},
        {"left edge 10 to the left", Edge::LEFT, {-10.0f, 0.0f}, 0.0f, {30.0f, 10.0f}, {-5.0f, 0.0f}},
        {"top edge 4 up", Edge::TOP, {0.0f, 4.0f}, 0.0f, {20.0f, 14.0f}, {0.0f, 2.0f}},
        {"bottom edge 4 up", Edge::BOTTOM, {0.0f, 4.0f}, 0.0f, {20.0f, 6.0f}, {0.0f, 2.0f}},
        {"corner", Edge::RIGHT | Edge::TOP, {2.0f, 4.0f}, 0.0f, {22.0f, 14.0f}, {1.0f, 2.0f}},
        {"turned 90 degrees, right edge 10 up", Edge::RIGHT, {0.0f, 10.0f}, HALF_PI, {30.0f, 10.0f}, {0.0f, 5.0f}},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionTool::ResizeStep step =
            SelectionTool::resize_step(c.edges, {20.0f, 10.0f}, c.motion, c.rotation);
        expect_near(step.m_scale, c.scale);
        expect_near(step.m_centreShift, c.centreShift);
    }

    // The right edge of that object dragged 30 to the left, 10 past the left edge: the width stays 0 on the
    // left edge (x = -10), and the cursor goes there too.
    const SelectionTool::ResizeStep step = SelectionTool::resize_step(Edge::RIGHT, {20.0f, 10.0f}, {-30.0f, 0.0f}, 0.0f);
    // The scale the object is left with after a collapse: width 0, height untouched. Both collapse
    // checks below use it.
    const glm::vec2 stored(0.0f, 10.0f);
    // The correction comes from the difference between the scale the step asked for, 20 - 30 = -10
    // wide, and the one stored. Only the sum of both shifts is checked, because that sum is where
    // the centre ends up.
    const SelectionTool::Collapse collapse = SelectionTool::collapse_correction(Edge::RIGHT, step.m_scale, stored, 0.0f);
    expect_near(step.m_centreShift + collapse.m_centreShift, {-10.0f, 0.0f});
    // The mouse started on the right edge at x = 10 and is now at -20, so the cursor has to be
    // moved 10 to the right to reach the collapsed edge.
    const glm::vec2 mouseAt(10.0f - 30.0f, 0.0f);
    expect_near(mouseAt + collapse.m_cursorShift, {-10.0f, 0.0f});
    // The left edge dragged past the right one stays on the right edge.
    const SelectionTool::ResizeStep left = SelectionTool::resize_step(Edge::LEFT, {20.0f, 10.0f}, {25.0f, 0.0f}, 0.0f);
    // The left edge would land at -10 + 25 = 15, which is 5 past the right edge at 10, so the
    // centre must stop at 10.
    const SelectionTool::Collapse leftCollapse = SelectionTool::collapse_correction(Edge::LEFT, left.m_scale, stored, 0.0f);
    expect_near(left.m_centreShift + leftCollapse.m_centreShift, {10.0f, 0.0f});
}

class SelectionToolTest : public ToolFixture {
protected:
    // The Transform is attached before the object joins the list, so its depth is already set when
    // it is added.
    std::shared_ptr<Object> add(const std::string& name, glm::vec3 position, glm::vec2 scale) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>(position, scale);
        objects().add_object(false, object);
        return object;
    }
    // Dereferences without a check, so it is only for objects that have a Transform, as those from
    // add() do.
    static Transform& transform(const std::shared_ptr<Object>& object) { return *object->get_component<Transform>(); }
    // Returns the names in list order, which is how the depth test sees the list being re-sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& object : Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects()) {
            result.push_back(object->get_name());
        }
        return result;
    }
};

TEST_F(SelectionToolTest, PicksTheGreatestDepthAndTileMapsOnlyThroughTiles) {
    // Low covers x from -5 to 5 and High from -3 to 7, so x = 3 lies in both and x = -4 only in
    // Low. First and Second overlap in the same way around x = 41, but at equal depth, which
    // leaves list order to decide.
    const auto low = add("Low", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f});
    const auto high = add("High", {2.0f, 0.0f, 1.0f}, {10.0f, 10.0f});
    const auto first = add("First", {40.0f, 0.0f, 0.0f}, {10.0f, 10.0f});
    const auto second = add("Second", {42.0f, 0.0f, 0.0f}, {10.0f, 10.0f});
    // A 2 x 1 map at z 1 whose left tile is empty, and an object behind that tile.
    auto map = std::make_shared<Object>("Map");
    map->add_component<Transform>(glm::vec3(-40.0f, 0.0f, 1.0f), glm::vec2(20.0f, 10.0f));
    Tilemap& tiles = *map->add_component<Tilemap>();
    // The map is 20 wide around x = -40, so its two tiles are centred on -45 and -35, the points
    // used in the cases below.
    tiles.set_size({2, 1});
    objects().add_object(false, map);
    // After joining the space: a map without a texture gets the default one, a 1 x 1 sheet, there.
    tiles.set_sheet_size({2, 2});
    tiles.set_tile_texid(1, 0, 3);
    // The same x and y show at different pixels for different depths. Taking the pixel at the
    // map's depth and projecting it back to z 0 puts the object behind exactly under the empty
    // tile.
    const glm::vec2 emptyTile = pixel(-45.0f, 0.0f, 1.0f);
    const auto behindMap =
        add("Behind the map", Camera::get_current()->screen_to_world(emptyTile.x, emptyTile.y, 0.0f), {4.0f, 4.0f});

    struct PickCase {
        const char* name;
        glm::vec2 at;
        std::shared_ptr<Object> picked;
    };
    const PickCase cases[] = {
        {"the overlap of z 0 and z 1", pixel(3.0f, 0.0f), high},
        {"only the one at z 0", pixel(-4.0f, 0.0f), low},
        {"equal z: the first in the list", pixel(41.0f, 0.0f), first},
        {"an empty tile lets the click through", emptyTile, behindMap},
        {"a filled tile picks its map", pixel(-35.0f, 0.0f, 1.0f), map},
        {"nothing there", pixel(20.0f, 30.0f), nullptr},
    };
    // Each case is checked twice, by calling pick directly and by a real click through the editor.
    // The selection carries over from one case to the next, so the last one also shows that a
    // click on nothing clears it: the map was selected before.
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectionTool::pick(objects().get_objects(), *Camera::get_current(), c.at), c.picked);
        click(c.at);
        EXPECT_EQ(editor().get_selection(), c.picked);
    }
    (void)second;
}

TEST_F(SelectionToolTest, ResizingByAnEdgeIsOneUndoStep) {
    const auto box = add("Box", {0.0f, 0.0f, 0.0f}, {20.0f, 10.0f});
    editor().select_object(false, box);
    // 3 px right of the right edge grabs it; the edge follows the mouse 10 units to the right.
    const glm::vec2 grab = pixel(10.0f, 0.0f) + glm::vec2(3.0f, 0.0f);
    // The end point is the grab plus the pixel distance of 10 units, so the 3 px between the mouse
    // and the edge stay the same and the width becomes exactly 20 + 10.
    drag(grab, grab + (pixel(20.0f, 0.0f) - pixel(10.0f, 0.0f)));
    expect_near(transform(box).get_world_scale(), {30.0f, 10.0f});
    expect_near(glm::vec2(transform(box).get_world_position()), {5.0f, 0.0f});
    // A resize changes both scale and position, yet it must be a single entry; the undo below has
    // to bring back both.
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Scale Object");

    history().undo();
    EXPECT_EQ(transform(box).get_world_scale(), glm::vec2(20.0f, 10.0f));
    EXPECT_EQ(transform(box).get_world_position(), glm::vec3(0.0f));
    history().redo();
    expect_near(transform(box).get_world_scale(), {30.0f, 10.0f});
}

TEST_F(SelectionToolTest, DraggingAnEdgePastTheOtherCollapsesOntoIt) {
    const auto box = add("Box", {0.0f, 0.0f, 0.0f}, {20.0f, 10.0f});
    editor().select_object(false, box);
    press(pixel(10.0f, 0.0f) + glm::vec2(2.0f, 0.0f));
    // One frame takes the edge 30 units left, 10 past the left edge at x = -10.
    frame(pixel(-20.0f, 0.0f));
    EXPECT_EQ(transform(box).get_world_scale(), glm::vec2(0.0f, 10.0f));
    expect_near(glm::vec2(transform(box).get_world_position()), {-10.0f, 0.0f});
    // The cursor sits on the collapsed edge (as far off it as the grab was), and the next motion counts
    // from there.
    expect_near(mouse(), pixel(-10.0f, 0.0f) + glm::vec2(2.0f, 0.0f), 0.05f);
    // Moves the mouse by the pixel distance from x = -10 to x = -6. Counted from the collapsed
    // edge that gives a width of 4 and a centre at -10 + 2 = -8; without the cursor correction the
    // motion would start from the wrong place.
    frame(mouse() + pixel(-6.0f, 0.0f) - pixel(-10.0f, 0.0f));
    expect_near(transform(box).get_world_scale(), {4.0f, 10.0f});
    expect_near(glm::vec2(transform(box).get_world_position()), {-8.0f, 0.0f});
    release(mouse());
    // One undo takes back the whole gesture, the collapse included.
    history().undo();
    EXPECT_EQ(transform(box).get_world_scale(), glm::vec2(20.0f, 10.0f));
    EXPECT_EQ(transform(box).get_world_position(), glm::vec3(0.0f));
}

TEST_F(SelectionToolTest, SixPixelsOutsideAnEdgePicksWhatLiesThere) {
    const auto box = add("Box", {0.0f, 0.0f, 0.0f}, {20.0f, 10.0f});
    const auto neighbour = add("Neighbour", {12.0f, 0.0f, 0.0f}, {4.0f, 4.0f});
    editor().select_object(false, box);
    // The neighbour covers x from 10 to 14 and so begins at the box's right edge; the click lands
    // on it just beyond the box's grab margin.
    click(pixel(10.0f, 0.0f) + glm::vec2(6.0f, 0.0f));
    EXPECT_EQ(m_select->get_grabbed_edges(), 0);
    EXPECT_EQ(editor().get_selection(), neighbour);
    EXPECT_EQ(transform(box).get_world_scale(), glm::vec2(20.0f, 10.0f));
    // Changing the selection by a click leaves no undo entry.
    EXPECT_TRUE(history().get_undo_list().empty());
}

TEST_F(SelectionToolTest, AMovedChildUndoneReturnsToItsWorldPlace) {
    const auto parent = add("Parent", {-30.0f, 10.0f, 0.0f}, {2.0f, 3.0f});
    // With the parent turned and unevenly scaled, the child's local axes and lengths differ from
    // the world's. A drag or undo that mixed up the two spaces would miss the expected place.
    transform(parent).set_world_rotation(HALF_PI);
    const auto child = add("Child", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f});
    child->set_parent(parent.get(), true);
    transform(child).set_world_position({20.0f, 5.0f, 0.0f});
    const glm::vec3 start = transform(child).get_world_position();

    // The child was not selected beforehand: the same press picks it and starts the move.
    drag(pixel(start), pixel(start + glm::vec3(6.0f, -3.0f, 0.0f)));
    expect_near(glm::vec2(transform(child).get_world_position()), glm::vec2(start) + glm::vec2(6.0f, -3.0f));
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Move Object");
    history().undo();
    expect_near(glm::vec2(transform(child).get_world_position()), glm::vec2(start));

    // A click without motion records nothing.
    click(pixel(start));
    // The list was emptied by the undo above, so a size of 0 means that the click added nothing.
    EXPECT_EQ(history().get_undo_list().size(), 0u);
}

TEST_F(SelectionToolTest, AnUndoneDepthDragRestoresTheListOrder) {
    const auto front = add("Moved", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f});
    add("Other", {30.0f, 0.0f, 1.0f}, {10.0f, 10.0f});
    ASSERT_EQ(names(), (std::vector<std::string>{"Moved", "Other"}));
    editor().select_object(false, front);
    hold_key(GLFW_KEY_LEFT_CONTROL);
    press(pixel(0.0f, 0.0f));
    const glm::vec2 start = mouse();
    for (int i = 0; i < 6; ++i) {
        // The mouse goes down; the cursor is put back each frame and the object comes nearer instead.
        frame(mouse() + glm::vec2(0.0f, 10.0f));
        // Because the cursor returns to its start, each of the six frames contributes a fresh 10
        // px of motion.
        EXPECT_EQ(mouse(), start);
    }
    // The button goes up before the key, so the gesture stays a depth drag until its end.
    release(mouse());
    let_go_key(GLFW_KEY_LEFT_CONTROL);
    // Passing the other object's depth of 1 is what makes the two swap places in the list.
    EXPECT_GT(transform(front).get_world_position().z, 1.0f);
    // It still shows where it stood.
    expect_near(pixel(transform(front).get_world_position()), pixel(0.0f, 0.0f), 0.05f);
    EXPECT_EQ(names(), (std::vector<std::string>{"Other", "Moved"}));

    history().undo();
    EXPECT_EQ(transform(front).get_world_position(), glm::vec3(0.0f));
    // Restoring the position alone is not enough: the list has to be sorted again on undo, and on
    // redo too.
    EXPECT_EQ(names(), (std::vector<std::string>{"Moved", "Other"}));
    history().redo();
    EXPECT_EQ(names(), (std::vector<std::string>{"Other", "Moved"}));
}

TEST_F(SelectionToolTest, AtTheWindowsEdgeTheViewScrollsAndTheObjectTravelsWithIt) {
    const auto box = add("Box", {-70.0f, 0.0f, 0.0f}, {10.0f, 10.0f});
    press(pixel(-70.0f, 0.0f));
    // The leftmost pixel column, at the height of the press, so that the drag is purely
    // horizontal.
    const glm::vec2 edge(0.0f, pixel(-70.0f, 0.0f).y);
    frame(edge);
    // Measured after the first frame, which also carries the box to the edge. The four frames that
    // follow then show scrolling alone: 2 units in all, or half a unit a frame.
    const float cameraX = Camera::get_current()->get_pos().x;
    const float boxX = transform(box).get_world_position().x;
    for (int i = 0; i < 4; ++i) {
        frame(edge);
    }
    release(edge);
    EXPECT_FLOAT_EQ(Camera::get_current()->get_pos().x, cameraX - 2.0f);
    EXPECT_FLOAT_EQ(transform(box).get_world_position().x, boxX - 2.0f);
}

TEST_F(SelectionToolTest, SnappingEndsOnWholeUnits) {
    const auto box = add("Box", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f});
    editor().set_snapping(true);
    // Grabbed 0.3 right of and 0.4 above its centre.
    drag(pixel(0.3f, 0.4f), pixel(7.55f, -2.2f));
    editor().set_snapping(false);
    const glm::vec3 at = transform(box).get_world_position();
    EXPECT_EQ(at, glm::vec3(std::floor(at.x), std::floor(at.y), 0.0f));
    // Keeping the grab offset, the centre would be at (7.55 - 0.3, -2.2 - 0.4) = (7.25, -2.6).
    // Snapping takes the floor of each, so -2.6 becomes -3, where cutting off the fraction would
    // give -2.
    EXPECT_EQ(glm::vec2(at), glm::vec2(7.0f, -3.0f));
}

TEST_F(SelectionToolTest, ArrowKeysTurnTheEmitterOneEntryAFrame) {
    auto object = std::make_shared<Object>("Smoke");
    object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(4.0f));
    ParticleEmitter& emitter = *object->add_component<ParticleEmitter>();
    emitter.m_emitDirectionVariance = 20.0f;
    objects().add_object(false, object);
    editor().select_object(false, object);
    const Graphics& graphics = Graphics::get_instance();

    hold_key(GLFW_KEY_LEFT);
    // The queue already holds calls and keeps growing, so only the difference from this count is
    // checked.
    const size_t queued = graphics.get_debug_draw_calls().size();
    for (int i = 0; i < 30; ++i) {
        frame(pixel(60.0f, 30.0f));
    }
    let_go_key(GLFW_KEY_LEFT);
    // Half a second at 60 degrees a second: 30 degrees counter-clockwise from straight up.
    expect_near(emitter.get_emit_direction(), {-0.5f, 0.8660254f});
    // Every frame with the key held turns the emitter by 2 degrees and records its own entry; they
    // are not merged.
    ASSERT_EQ(history().get_undo_list().size(), 30u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Change ParticleEmitter Emit Direction");
    // Each frame: the gizmo and three rays.
    EXPECT_EQ(graphics.get_debug_draw_calls().size() - queued, 30u * 4u);
    // Together these two calls take back all thirty entries, down to the direction straight up.
    history().undo_to(history().get_undo_list().front().get());
    history().undo();
    expect_near(emitter.get_emit_direction(), {0.0f, 1.0f});

    // A direction that cannot be turned or drawn stays as it is, with the gizmo alone.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A zero vector has no angle, and NaN or infinite parts cannot be normalised to a usable
    // direction.
    const glm::vec2 unusable[] = {{0.0f, 0.0f}, {nan, 1.0f}, {inf, 0.0f}};
    for (const glm::vec2 direction : unusable) {
        SCOPED_TRACE(direction.x);
        // Cleared for each direction, so the check for an empty list speaks only of the frame
        // below.
        history().clear();
        emitter.set_emit_direction(direction);
        hold_key(GLFW_KEY_RIGHT);
        const size_t before = graphics.get_debug_draw_calls().size();
        frame(pixel(60.0f, 30.0f));
        let_go_key(GLFW_KEY_RIGHT);
        EXPECT_TRUE(history().get_undo_list().empty());
        EXPECT_EQ(graphics.get_debug_draw_calls().size() - before, 1u);
        // NaN never equals itself, so comparing the directions directly would fail for the NaN
        // case; this checks only whether x is still NaN, or still not.
        EXPECT_EQ(std::isnan(direction.x), std::isnan(emitter.get_emit_direction().x));
    }
}

} // namespace
