// The editor's windows in headless Dear ImGui frames: the Hierarchy's filter, clicks and drops, History and
// Globals through real clicks and typing, and the console's colours, visible range and command field.
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "EditorFixture.h"
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/Windows/GlobalsWindow.h"
#include "Editor/Windows/HierarchyWindow.h"
#include "Editor/Windows/HistoryWindow.h"
#include "Editor/Windows/PropertiesWindow.h"
#include "Graphics/Camera.h"
#include "ImGuiFrame.h"
#include "Input/InputMgr.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Style defaults: a 19-pixel title bar, 8 pixels of padding, 19-pixel widgets 4 pixels apart.
float row_centre(int row) { return 19.0f + 8.0f + 23.0f * static_cast<float>(row) + 9.5f; }

// Hierarchy clicks, drags and their timer are static in HierarchyWindow, and InputMgr is a
// singleton, so both outlive a test. The constructor and destructor keep one test's leftovers out
// of the next.
class EditorWindowsTest : public EditorFixture {
protected:
    EditorWindowsTest() {
        // Runs out the double-click time, so that a click made by an earlier test cannot pair with
        // this test's first one.
        HierarchyWindow::count_down(1.0f);
    }
    ~EditorWindowsTest() override {
        InputMgr::get_instance().reset();
    }

    // The Transform is attached before the object enters the space. The space is filled directly
    // here, not through the editor's create_object as in the History test.
    std::shared_ptr<Object> add(const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>(position);
        objects().add_object(false, object);
        return object;
    }

    // Draws the window at the top-left corner as the editor would, for one frame.
    static void draw(EditorWindow& window, const char* title) {
        window.apply_placement();
        if (ImGui::Begin(title, window.get_open_flag())) {
            window.display_window();
        }
        // Dear ImGui wants End for each Begin, even when Begin returns false for a collapsed or
        // clipped window, so this stays outside the if.
        ImGui::End();
    }
    // A click at a point: the mouse goes there, down for a frame, up for a frame.
    static void click(ImGuiFrame& frame, EditorWindow& window, const char* title, float x, float y) {
        for (const bool down : {false, true, false}) {
            ImGuiFrame::mouse(x, y, down);
            draw(window, title);
            frame.next_frame();
        }
    }
};

} // namespace

// The tree is FrontDoor > Hinge > DoorKnob. Searching "door" drops Hinge, so DoorKnob moves up
// from indent 2 to 1, right under its nearest listed ancestor. Searching "hinge" lists Hinge
// without its parent, yet at indent 1: indent 0 is kept for top-level objects.
TEST_F(EditorWindowsTest, HierarchyFilterListsMatchingObjectsUnderTheirParents) {
    const auto door = add("FrontDoor");
    const auto hinge = add("Hinge");
    hinge->set_parent(door.get(), true);
    const auto knob = add("DoorKnob");
    knob->set_parent(hinge.get(), true);
    struct FilterCase {
        const char* search;
        std::vector<std::pair<std::string, int>> rows;   // name, indent
    };
    const FilterCase cases[] = {
        {"", {{"FrontDoor", 0}, {"Hinge", 1}, {"DoorKnob", 2}}},
        {"door", {{"FrontDoor", 0}, {"DoorKnob", 1}}},
        {"DOOR", {{"FrontDoor", 0}, {"DoorKnob", 1}}},
        {"hinge", {{"Hinge", 1}}},
        {"nothing", {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.search);
        std::vector<std::pair<std::string, int>> rows;
        for (const HierarchyRow& row : HierarchyWindow::list_rows(objects().get_objects(), c.search)) {
            // Rows hold their object weakly. The lock can be dereferenced unchecked because door,
            // hinge and knob keep the objects alive through the loop.
            rows.emplace_back(row.m_object.lock()->get_name(), row.m_indent);
            EXPECT_EQ(row.m_topLevel, row.m_indent == 0);
        }
        EXPECT_EQ(rows, c.rows);
    }
}

// The window keeps its rows between frames: every change to the tree or the search text must show.
TEST_F(EditorWindowsTest, HierarchyKeptRowsFollowEveryChange) {
    HierarchyWindow window({0.0f, 0.0f}, {200.0f, 400.0f});
    const auto a = add("A");
    const auto b = add("B");
    // Empty until the second step fills it. The lambdas capture it by reference, so the later
    // steps that reparent and remove it see the object made there.
    std::shared_ptr<Object> c;
    using Rows = std::vector<std::pair<std::string, int>>;   // name, indent
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string search;
        Rows rows;
    };
    // The steps build on each other and must run in this order: each one starts from the tree the
    // previous one left. The search steps change nothing in the tree, so they show that new search
    // text alone also renews the rows.
    const Step steps[] = {
        {"first frame", [] {}, "", {{"A", 0}, {"B", 0}}},
        {"an object added", [&] { c = add("C"); }, "", {{"A", 0}, {"B", 0}, {"C", 0}}},
        {"renamed", [&] { b->set_name("Bee"); }, "", {{"A", 0}, {"Bee", 0}, {"C", 0}}},
        {"reparented", [&] { c->set_parent(a.get(), true); }, "", {{"A", 0}, {"C", 1}, {"Bee", 0}}},
        {"search typed", [] {}, "BE", {{"Bee", 0}}},
        {"search cleared", [] {}, "", {{"A", 0}, {"C", 1}, {"Bee", 0}}},
        {"a child taken out of the space", [&] { objects().remove_object(true, c); }, "", {{"A", 0}, {"Bee", 0}}},
        {"destroyed", [&] { b->destroy(); }, "", {{"A", 0}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Rows rows;
        // The test's own b and c keep the removed and the destroyed object alive, so a row has to
        // go because the window noticed the change, not because its weak pointer ran out. The
        // destroyed object's row must be gone before the next update.
        for (const HierarchyRow& row : window.get_rows(objects().get_objects(), step.search)) {
            rows.emplace_back(row.m_object.lock()->get_name(), row.m_indent);
        }
        EXPECT_EQ(rows, step.rows);
    }

    // An update that changes nothing in the tree keeps the rows as they were built (the first one frees
    // the destroyed object, which does change it).
    game().update(0.016f);
    // The address of the first row is compared, not the contents, since a list built anew would
    // hold equal rows. Object A is still listed, so there is a row to point at.
    const HierarchyRow* const kept = window.get_rows(objects().get_objects(), "").data();
    game().update(0.016f);
    EXPECT_EQ(window.get_rows(objects().get_objects(), "").data(), kept);
}

TEST_F(EditorWindowsTest, HierarchyDoubleClickMovesTheCamera) {
    struct ClickCase {
        const char* name;
        // No real time passes: count_down is told how much has gone by. The cases put the limit
        // between 0.2 and 0.3 seconds.
        float apart;   // seconds between the clicks
        bool topLevel;
        glm::vec3 camera;
    };
    const glm::vec3 start(0.0f, 0.0f, 7.0f);
    // The box stands at (3, 4, 5) and the camera starts at depth 7. A double click takes x and y
    // from the box in both rows; only the top-level row also changes the depth, to 15.
    const ClickCase cases[] = {
        {"0.2 s apart on a top-level row", 0.2f, true, {3.0f, 4.0f, 15.0f}},
        {"0.2 s apart on a child row keeps the depth", 0.2f, false, {3.0f, 4.0f, 7.0f}},
        {"0.3 s apart only selects", 0.3f, true, start},
    };
    const auto box = add("Box", {3.0f, 4.0f, 5.0f});
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Camera and selection carry over from case to case, so both are put back first; otherwise
        // the last case could pass or fail on what an earlier one left.
        Camera::get_current()->set_pos(start);
        editor().clear_selection();
        HierarchyWindow::click(box, c.topLevel);
        HierarchyWindow::count_down(c.apart);
        HierarchyWindow::click(box, c.topLevel);
        EXPECT_EQ(Camera::get_current()->get_pos(), c.camera);
        EXPECT_EQ(editor().get_selection(), box);
        // The second click may have started a new wait. Letting it run out keeps the next case's
        // first click from counting as a second.
        HierarchyWindow::count_down(1.0f);
    }
}

TEST_F(EditorWindowsTest, HierarchyDropsKeepTheWorldPosition) {
    const auto a = add("A", {1.0f, 2.0f, 0.0f});
    const auto b = add("B", {10.0f, 0.0f, 0.0f});
    // With the parent away from the origin and scaled by 2, a drop that merely kept the child's
    // local numbers would show as a move in the world position.
    b->get_component<Transform>()->set_scale({2.0f, 2.0f});

    HierarchyWindow::start_drag(a);
    HierarchyWindow::drop_on(b.get());
    EXPECT_EQ(a->get_parent(), b.get());
    EXPECT_EQ(a->get_component<Transform>()->get_world_position(), glm::vec3(1.0f, 2.0f, 0.0f));

    // Onto its own child: refused, nothing changes.
    HierarchyWindow::start_drag(b);
    HierarchyWindow::drop_on(a.get());
    EXPECT_EQ(b->get_parent(), nullptr);
    EXPECT_EQ(a->get_parent(), b.get());
    // The count covers the whole test so far, so it also shows that the accepted drop before
    // logged no warning.
    EXPECT_EQ(m_log.count(LOG_LEVEL_WARNING), 1u);

    // Onto no row: a root again, still where it stood.
    HierarchyWindow::start_drag(a);
    HierarchyWindow::drop_on(nullptr);
    EXPECT_EQ(a->get_parent(), nullptr);
    EXPECT_EQ(a->get_component<Transform>()->get_world_position(), glm::vec3(1.0f, 2.0f, 0.0f));
    HierarchyWindow::drop_on(b.get());   // nothing is dragged any more
    EXPECT_EQ(a->get_parent(), nullptr);
}

// Each name is special to Dear ImGui or printf: "%s%n%d" would be read as a format, "##" hides the
// text after it in a label, and an empty label gives an empty ID. Drawing must survive all three,
// and a click on the first row must still select its object.
TEST_F(EditorWindowsTest, HierarchyFrameShowsNamesUnchanged) {
    const auto strange = add("%s%n%d");
    add("##hidden")->set_parent(strange.get(), true);
    add("");
    HierarchyWindow hierarchy({0.0f, 0.0f}, {200.0f, 400.0f});
    ImGuiFrame frame;
    draw(hierarchy, "Hierarchy");
    frame.next_frame();
    click(frame, hierarchy, "Hierarchy", 30.0f, 19.0f + 8.0f + 23.0f + 5.0f + 9.5f);   // below field and separator
    EXPECT_EQ(editor().get_selection(), strange);
}

// Five creations give the entries O0 to O4, oldest on top. A click on row 1 undoes O4, O3 and O2,
// leaving 2 to undo, 3 to redo and 2 objects. Row 2 is then the first undone entry, and a click on
// it redoes just that one.
TEST_F(EditorWindowsTest, HistoryClicksUndoAndRedoUpToTheEntry) {
    for (int i = 0; i < 5; ++i) {
        editor().create_object("O" + std::to_string(i));
    }
    HistoryWindow window({0.0f, 0.0f}, {200.0f, 400.0f});
    ImGuiFrame frame;
    click(frame, window, "History", 40.0f, row_centre(1));
    EXPECT_EQ(history().get_undo_list().size(), 2u);
    EXPECT_EQ(history().get_redo_list().size(), 3u);
    EXPECT_EQ(objects().get_objects().size(), 2u);
    click(frame, window, "History", 40.0f, row_centre(2));   // the first grey entry
    EXPECT_EQ(history().get_undo_list().size(), 3u);
    EXPECT_EQ(history().get_redo_list().size(), 2u);
}

TEST_F(EditorWindowsTest, GlobalsTypedValueIsOneEntryWhenLeftAndTooLargeIsRefused) {
    GlobalsWindow window({0.0f, 0.0f}, {300.0f, 400.0f});
    ImGuiFrame frame;
    const auto type = [&](const std::string& text) {
        click(frame, window, "Globals", 50.0f, row_centre(2));   // Gravity: all its text selected
        // One character per drawn frame, so the field goes through every intermediate text, such
        // as "1" and "1." on the way to "1.5".
        for (const char typed : text) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(typed));
            draw(window, "Globals");
            frame.next_frame();
        }
    };
    // The point is near the bottom of the 400-pixel window, away from the field; pressing there
    // takes the focus off it, which is when the value is committed.
    const auto leave = [&] { click(frame, window, "Globals", 50.0f, 390.0f); };
    type("1.5");
    EXPECT_FLOAT_EQ(game().m_gravity, 400.0f);   // nothing while typed
    EXPECT_TRUE(history().get_undo_list().empty());
    leave();
    EXPECT_FLOAT_EQ(game().m_gravity, 1.5f);
    // Stops the test here on an empty list, since back() on it would be undefined. The same holds
    // for front() in the test below.
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set Gravity");
    // "1e39" reads as infinity: refused whole, not even "1e3" on the way to it is taken.
    type("1e39");
    leave();
    EXPECT_FLOAT_EQ(game().m_gravity, 1.5f);
    EXPECT_EQ(history().get_undo_list().size(), 1u);
    // A single undo returns to 400, so the one entry holds the value from before the typing.
    history().undo();
    EXPECT_FLOAT_EQ(game().m_gravity, 400.0f);
}

TEST_F(EditorWindowsTest, PropertiesButtonCreatesAnObjectAtTheCamera) {
    PropertiesWindow window({0.0f, 0.0f}, {300.0f, 400.0f});
    ImGuiFrame frame;
    // With nothing selected, the window's first row is the button that creates an object.
    click(frame, window, "Properties", 30.0f, row_centre(0));
    ASSERT_EQ(objects().get_objects().size(), 1u);
    EXPECT_EQ(editor().get_selection(), objects().get_objects().front());
    draw(window, "Properties");   // now the selected object's own panel
}

TEST(ConsoleDrawing, ColourTagsSplitTheLine) {
    const glm::vec4 white(1.0f), black(0.0f, 0.0f, 0.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec4 cyan(0.0f, 1.0f, 1.0f, 1.0f), green(0.0f, 1.0f, 0.0f, 1.0f);
    struct SegmentCase {
        const char* text;
        bool invert;
        std::vector<ColoredTextSegment> segments;
    };
    // The first segment has the default colour, white or inverted black, and is there even when
    // empty because a tag opens the line. A tag is exactly six hex digits of either case in
    // braces; anything else stays as text, and a stray "{" does not spoil the tag after it.
    // Inverting turns FF0000 into 00FFFF.
    const SegmentCase cases[] = {
        {"{FF0000}x", false, {{white, ""}, {red, "x"}}},
        {"{FF0000}x", true, {{black, ""}, {cyan, "x"}}},
        {"{FFFFFF}x", true, {{black, ""}, {black, "x"}}},
        {"a{00FF00}b{FFFFFF}c", false, {{white, "a"}, {green, "b"}, {white, "c"}}},
        {"{00ff00}lower", false, {{white, ""}, {green, "lower"}}},
        {"{xyz}", false, {{white, "{xyz}"}}},
        {"{FF00001}x", false, {{white, "{FF00001}x"}}},
        {"a{FF0000", false, {{white, "a{FF0000"}}},
        {"{ {FF0000}x", false, {{white, "{ "}, {red, "x"}}},
        {"%s%n%d", false, {{white, "%s%n%d"}}},
        {"", false, {{white, ""}}},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConsoleWindow::split_colored_text(c.text, c.invert), c.segments);
    }
}

TEST(ConsoleDrawing, VisibleRangeFollowsTheScrollPosition) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct RangeCase {
        const char* name;
        float height, scroll, scrollMax;
        int entries, hidden;
        VisibleRange range;
    };
    // The range runs from the first line to one past the last. With 10 entries for 20 lines it is
    // {-10, 10}, so the first can be negative and whoever draws the range must not use it as an
    // index unchecked. Hidden entries are taken off before scrolling: 199 - 99 leaves 100, and the
    // bottom shows {80, 100}.
    const RangeCase cases[] = {
        // 318 pixels hold 20 lines.
        {"nothing to scroll: a NaN ratio reads as 0, the excess lowers the first", 318.0f, 0.0f, 0.0f, 10, 0,
         {-10, 10}},
        {"at the top", 318.0f, 0.0f, 100.0f, 199, 0, {0, 20}},
        {"at the bottom: the excess lowers the first", 318.0f, 100.0f, 100.0f, 199, 0, {179, 199}},
        {"half way", 318.0f, 50.0f, 100.0f, 199, 0, {89, 109}},
        {"filtered entries shorten the scrolled list", 318.0f, 100.0f, 100.0f, 199, 99, {80, 100}},
        {"a NaN scroll", 318.0f, nan, 100.0f, 199, 0, {0, 20}},
        {"an infinite ratio", 318.0f, 5.0f, 0.0f, 199, 0, {0, 20}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VisibleRange range = ConsoleWindow::visible_range(c.height, c.scroll, c.scrollMax, c.entries, c.hidden);
        EXPECT_EQ(range, c.range);
    }
}

TEST_F(EditorWindowsTest, ConsoleCommandFieldHoldsTheKeyboardOnlyWhileActive) {
    // Declared before the console so that it is destroyed after it: the console keeps its log file
    // in this folder.
    TempFolder folder;
    ConsoleWindow console({0.0f, 0.0f}, {700.0f, 400.0f}, "~", folder.str());
    console.add_line(0, "same");
    console.add_line(0, "same");
    console.add_line(0, "same");
    console.add_line(2, "%s%n%d");
    ASSERT_EQ(console.get_messages().size(), 2u);
    // Equal lines in a row share one message, and the count holds the repeats after the first:
    // three "same" give 2. The log file still gets all three, as the last check shows.
    EXPECT_EQ(console.get_messages().front().m_repeatCount, 2);
    InputMgr& input = InputMgr::get_instance();
    ImGuiFrame frame;
    ImGuiIO& io = ImGui::GetIO();
    // Dear ImGui looks up Enter through this map, so the index must match the KeysDown entry set
    // below.
    io.KeyMap[ImGuiKey_Enter] = 13;

    console.open();
    draw(console, "Console");   // appearing: the field takes the focus in the next frame
    frame.next_frame();
    draw(console, "Console");
    frame.next_frame();
    EXPECT_TRUE(input.is_disabled());

    // Enter on the empty field: an empty echo at INFO, and the line goes to the parser.
    io.KeysDown[13] = true;
    draw(console, "Console");
    frame.next_frame();
    io.KeysDown[13] = false;
    // Enter ends the editing of the field; these frames let the focus return to it before the
    // checks.
    for (int i = 0; i < 2; ++i) {
        draw(console, "Console");
        frame.next_frame();
    }
    ASSERT_EQ(console.get_messages().size(), 3u);
    EXPECT_EQ(console.get_messages().back().m_text, "");
    EXPECT_EQ(console.get_messages().back().m_level, 0);
    EXPECT_TRUE(input.is_disabled());   // the focus went back to the field

    // A click outside the field lets go of the keyboard.
    click(frame, console, "Console", 600.0f, 30.0f);
    EXPECT_FALSE(input.is_disabled());
    // The click has already given the keyboard back, so input is disabled again by hand: close()
    // has to enable it by itself.
    input.disable();
    console.close();
    EXPECT_FALSE(input.is_disabled());
    // The last, empty line is the echo of the empty command.
    EXPECT_EQ(read_file(folder.path() / "Console.log"), "same\nsame\nsame\n%s%n%d\n\n");
}
