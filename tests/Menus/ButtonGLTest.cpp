// Menu buttons: the reaction chosen from hover, selection and input; mouse and keyboard sequences with the
// script call they end in; one selection shared by the keys and the mouse; the hover object; the rotated hit
// test.
#include "WidgetFixture.h"

#include "Menus/Button.h"
#include "Menus/WidgetSupport.h"

#include <GLFW/glfw3.h>

#include <glm/gtc/constants.hpp>

namespace {

// Two plain tests give tables of cases straight to the button's decision function and to the hit
// test; the fixture tests then check buttons in a live space. They start from two buttons that
// name each other as neighbours, and those that play input change the cursor, mouse or keys first
// and then run a frame for the buttons to react to it. What links the buttons is
// g_selectedButtonId: the selected one looks HOVERED even with the cursor elsewhere. Calls are
// counted by a Lua script on each button, so a test can tell which one was pressed and how often.
TEST(ButtonReactionTest, ChosenFromHoverSelectionAndInput) {
    struct ReactionCase {
        const char* name;
        bool hovered, selected, inOrder;
        ButtonInput input;
        ButtonReaction expected;
    };
    const ButtonInput none;
    ButtonInput mousePress;
    mousePress.mousePressed = true;
    ButtonInput mouseRelease;
    mouseRelease.mouseReleased = true;
    ButtonInput mouseHeld;
    mouseHeld.mouseHeld = true;
    ButtonInput enterPress;
    enterPress.enterPressed = true;
    ButtonInput spaceRelease;
    spaceRelease.spaceReleased = true;
    // In order, selection decides the look and hovering alone does not: a hovered but unselected
    // button gets LEAVE, and only a mouse press over it gives CLICK. Out of order, these rows
    // follow the cursor instead, whatever is selected.
    const ReactionCase cases[] = {
        {"press over it, not yet selected", true, false, true, mousePress, ButtonReaction::CLICK},
        {"release over it", true, true, true, mouseRelease, ButtonReaction::RELEASE},
        {"selected, the cursor on it", true, true, true, none, ButtonReaction::HOVER},
        {"selected, the cursor elsewhere", false, true, true, none, ButtonReaction::HOVER},
        {"the cursor rests on it, the keys chose another", true, false, true, none, ButtonReaction::LEAVE},
        {"not selected, Enter", true, false, true, enterPress, ButtonReaction::LEAVE},
        {"selected, Enter", false, true, true, enterPress, ButtonReaction::CLICK},
        {"selected, Space up", false, true, true, spaceRelease, ButtonReaction::RELEASE},
        {"selected, a press that left it still held", false, true, true, mouseHeld, ButtonReaction::CANCEL},
        {"selected, that press released elsewhere", false, true, true, mouseRelease, ButtonReaction::CANCEL},
        {"out of order, the cursor on it", true, false, false, none, ButtonReaction::HOVER},
        {"out of order, release over it", true, false, false, mouseRelease, ButtonReaction::RELEASE},
        {"out of order, away", false, false, false, mousePress, ButtonReaction::LEAVE},
    };
    for (const ReactionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Button::choose_reaction(c.hovered, c.selected, c.inOrder, c.input), c.expected);
    }
}

TEST(WidgetHitTest, RotatedRectangleIsHitInsideItselfOnly) {
    struct HitCase {
        const char* name;
        glm::vec2 cursor;
        float rotation;
        bool hit;
    };
    // A 100-pixel square at (500, 500).
    const float quarter = glm::quarter_pi<float>();
    // The half side is 50, so turned by 45 degrees the square reaches 50 * 1.414 = 70.7 along the
    // axes but only 50 along the diagonals. (565, 500) is 65 out along an axis and hits; (545,
    // 545) is 63.6 out along the diagonal and misses, though the upright bounds hold it. (530,
    // 530) at 42.4 hits, (540, 540) at 56.6 misses, and (500, 431) at 69 still hits.
    const HitCase cases[] = {
        {"centre", {500, 500}, 0.0f, true},
        {"on the edge", {550, 500}, 0.0f, true},
        {"just outside", {551, 500}, 0.0f, false},
        {"turned: inside its point", {565, 500}, quarter, true},
        {"turned: corner of the upright bounds", {545, 545}, quarter, false},
        {"turned: inside along the diagonal", {530, 530}, quarter, true},
        {"turned: past its edge on the diagonal", {540, 540}, quarter, false},
        {"turned: near the centre", {520, 520}, quarter, true},
        {"turned: top point", {500, 431}, quarter, true},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_in_rotated_rect(c.cursor, {500, 500}, {100, 100}, c.rotation), c.hit);
    }
}

// With only two buttons, next and previous name the same neighbour, so Up and Down both lead from
// either button to the other.
class ButtonGLTest : public WidgetFixture {
protected:
    // "Play" (ID 0) at the centre above "Quit" (ID 1), 10 units square, each counting its script calls.
    void SetUp() override {
        // The base fixture comes first, since make_button already creates objects and runs scripts
        // in it.
        WidgetFixture::SetUp();
        m_play = make_button("Play", {0, 10}, 0, 1, 1);
        m_quit = make_button("Quit", {0, -10}, 1, 0, 0);
    }

    // The function name and IDs are set before the object is added, so the button never updates in
    // the space with default IDs. The script runs last, on the added object.
    std::shared_ptr<Object> make_button(const std::string& name, glm::vec2 at, int id, int next, int previous) {
        std::shared_ptr<Object> object = make_object(name, at, {10, 10});
        Button& button = *object->add_component<Button>();
        // Must match the function the script below defines, or the counter would stay at 0.
        button.set_function_name("Pressed");
        button.set_button_id(id);
        button.set_next_button_id(next);
        button.set_previous_button_id(previous);
        add(object);
        script(*object, "calls = 0 function Pressed() calls = calls + 1 end");
        return object;
    }
    // Dereferences the component without a check, so the object must hold a Button.
    static Button& button(Object& object) { return *object.get_component<Button>(); }

    std::shared_ptr<Object> m_play;
    std::shared_ptr<Object> m_quit;
};

TEST_F(ButtonGLTest, PressOnReleaseOffGoesBackToTheSelectedLookWithoutACall) {
    cursor_at({0, 10});
    frame();
    mouse(true);
    frame();
    EXPECT_EQ(button(*m_play).get_state(), CLICKED);
    // Play covers x -5 to 5 and y 5 to 15, Quit the same x and y -15 to -5, so (40, 30) is over
    // neither. With the mouse still held, the selected button gets CANCEL and drops back from
    // CLICKED to HOVERED.
    cursor_at({40, 30});
    frame();
    EXPECT_EQ(button(*m_play).get_state(), HOVERED);
    mouse(false);
    frame();
    // A second frame gives a late call the chance to show up in the counter.
    frame();
    EXPECT_EQ(number(*m_play, "calls"), 0);
    EXPECT_EQ(button(*m_play).get_state(), HOVERED);
}

// Resume empties the pause space from inside that space's update, from the button being updated.
TEST_F(ButtonGLTest, FunctionEmptyingItsOwnSpaceIsSafe) {
    // Replaces the counting Pressed of Play alone. The fixture's shared pointers still hold both
    // buttons after the space drops them.
    script(*m_play, "function Pressed() Space.pause():unloadLevel() end");
    click({0, 10});
    EXPECT_TRUE(m_space.get_object_mgr()->get_objects().empty());
    frame();
}

TEST_F(ButtonGLTest, PressOffReleaseOnNeitherClicksNorCalls) {
    cursor_at({40, 30});
    mouse(true);
    frame();
    // The button goes down outside and slides onto Play while held, which must not count as a
    // press on it.
    cursor_at({0, 10});
    frame();
    EXPECT_EQ(button(*m_play).get_state(), HOVERED);
    // A release over a selected button is RELEASE in the table above, so the 0 calls show that the
    // function also needs a press begun on the button.
    mouse(false);
    frame();
    EXPECT_EQ(button(*m_play).get_state(), HOVERED);
    EXPECT_EQ(number(*m_play, "calls"), 0);
}

TEST_F(ButtonGLTest, ClickEndingOnTheButtonCallsItsFunctionOnce) {
    click({0, 10});
    EXPECT_EQ(number(*m_play, "calls"), 1);
    EXPECT_EQ(button(*m_play).get_state(), HOVERED);
}

TEST_F(ButtonGLTest, DownThenEnterPressesTheNextButtonWhileTheMouseRests) {
    cursor_at({40, 30});
    frame();   // the selected button sees where the cursor rests
    key(GLFW_KEY_DOWN, true);
    frame();
    key(GLFW_KEY_DOWN, false);
    EXPECT_EQ(g_selectedButtonId, 1);
    // One more frame lets both buttons update after the ID changed, whichever of them comes first
    // in the space.
    frame();
    EXPECT_EQ(button(*m_quit).get_state(), HOVERED);
    EXPECT_EQ(button(*m_play).get_state(), NORMAL);
    key(GLFW_KEY_ENTER, true);
    frame();
    EXPECT_EQ(button(*m_quit).get_state(), CLICKED);
    key(GLFW_KEY_ENTER, false);
    frame();   // a key that went up reads as released from the next update
    frame();
    EXPECT_EQ(number(*m_quit, "calls"), 1);
    EXPECT_EQ(number(*m_play, "calls"), 0);

    // Moving the mouse over nothing keeps the selection shown; onto Play, it selects Play, and only Play shows.
    cursor_at({40, 31});
    frame();
    frame();
    EXPECT_EQ(button(*m_quit).get_state(), HOVERED);
    cursor_at({0, 10});
    frame();
    frame();
    EXPECT_EQ(g_selectedButtonId, 0);
    EXPECT_EQ(button(*m_play).get_state(), HOVERED);
    EXPECT_EQ(button(*m_quit).get_state(), NORMAL);
}

// The cursor resting on a button leaves the keys free to choose another: one lit button at a time.
TEST_F(ButtonGLTest, KeysMoveTheSelectionAwayFromTheRestingCursor) {
    cursor_at({0, 10});
    frame();
    key(GLFW_KEY_DOWN, true);
    // Play is still hovered but no longer selected once Down moves the ID to 1, the LEAVE case of
    // the table.
    frame();
    key(GLFW_KEY_DOWN, false);
    frame();
    frame();
    EXPECT_EQ(button(*m_play).get_state(), NORMAL);
    EXPECT_EQ(button(*m_quit).get_state(), HOVERED);
    // A press on the resting cursor's button takes the selection back and calls that button.
    mouse(true);
    frame();
    mouse(false);
    frame();
    frame();
    EXPECT_EQ(number(*m_play, "calls"), 1);
    EXPECT_EQ(number(*m_quit, "calls"), 0);
    EXPECT_EQ(button(*m_quit).get_state(), NORMAL);
}

TEST_F(ButtonGLTest, EnterWithAltPressesNothing) {
    frame();
    for (const int alt : {GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT}) {
        SCOPED_TRACE(alt);
        key(alt, true);
        frame();
        key(GLFW_KEY_ENTER, true);
        frame();
        EXPECT_EQ(button(*m_play).get_state(), HOVERED);
        // Enter goes up while Alt is still down in the test's order, and the two frames let both
        // releases pass before the next Alt key is tried.
        key(GLFW_KEY_ENTER, false);
        key(alt, false);
        frame();
        frame();
    }
    // Both in one frame, as a quick hand gives them.
    key(GLFW_KEY_LEFT_ALT, true);
    key(GLFW_KEY_ENTER, true);
    frame();
    key(GLFW_KEY_ENTER, false);
    key(GLFW_KEY_LEFT_ALT, false);
    frame();
    frame();
    // The counter is not reset between tries, so this one check covers left Alt, right Alt and
    // both keys in one frame.
    EXPECT_EQ(number(*m_play, "calls"), 0);
}

TEST_F(ButtonGLTest, UpAndDownTogetherSelectTheNextButton) {
    // No button has ID 7, so the result tells which key won: 7 would mean Up, 1 means Down.
    button(*m_play).set_previous_button_id(7);
    button(*m_play).set_next_button_id(1);
    frame();
    key(GLFW_KEY_UP, true);
    key(GLFW_KEY_DOWN, true);
    frame();
    EXPECT_EQ(g_selectedButtonId, 1);
}

TEST_F(ButtonGLTest, WithDefaultIdsTheFirstButtonToUpdateIsTheSelectedOne) {
    // Both buttons now have ID 0 and match the selection, yet only one may take the key.
    button(*m_quit).set_button_id(0);
    frame();
    key(GLFW_KEY_SPACE, true);
    frame();
    key(GLFW_KEY_SPACE, false);
    frame();
    frame();
    // Update order is the order of the object list, so the expected button is read from there, not
    // assumed to be Play.
    const Object& first = *m_space.get_object_mgr()->get_objects().front();
    const std::shared_ptr<Object>& other = &first == m_play.get() ? m_quit : m_play;
    EXPECT_EQ(number(const_cast<Object&>(first), "calls"), 1);
    EXPECT_EQ(number(*other, "calls"), 0);
}

TEST_F(ButtonGLTest, HoverObjectShowsOnlyWhenItExistedAtEnable) {
    // "Play_HoverObj" made after Play was enabled is never found.
    std::shared_ptr<Object> late = make_object("Play_HoverObj", {0, 10}, {12, 12}, false);
    add(late);
    cursor_at({0, 10});
    frame();
    EXPECT_EQ(button(*m_play).get_hover_sprite(), nullptr);
    // Nothing took it as a hover object, so nothing hid it either.
    EXPECT_TRUE(late->get_component<Sprite>()->is_enabled());

    // Made before the button: hidden at enable, shown once the cursor selected it, hidden once another is.
    std::shared_ptr<Object> marker = make_object("Quit_HoverObj", {0, -10}, {12, 12}, false);
    add(marker);
    // The lookup by name happens at enable, and Quit was enabled in SetUp before the marker
    // existed; switching it off and on repeats the lookup.
    m_quit->get_component<Button>()->set_enabled(false);
    m_quit->get_component<Button>()->set_enabled(true);
    ASSERT_EQ(button(*m_quit).get_hover_sprite(), marker->get_component<Sprite>());
    EXPECT_FALSE(marker->get_component<Sprite>()->is_enabled());
    cursor_at({0, -10});
    frame();
    frame();
    EXPECT_TRUE(marker->get_component<Sprite>()->is_enabled());
    // Off both buttons Quit stays selected, so its marker stays; only selecting Play, below, hides
    // it.
    cursor_at({40, 30});
    frame();
    EXPECT_TRUE(marker->get_component<Sprite>()->is_enabled());
    cursor_at({0, 10});
    frame();
    EXPECT_FALSE(marker->get_component<Sprite>()->is_enabled());
}

TEST_F(ButtonGLTest, TexturesFollowTheState) {
    // The order is normal, hovered, clicked, as the checks below show.
    button(*m_play).set_textures("UI_Paused", "UI_Loading", "UI_TheEnd");
    const auto texture = [&] { return m_play->get_component<Sprite>()->get_texture_name(); };
    cursor_at({0, 10});
    frame();
    EXPECT_EQ(texture(), "UI_Loading");
    mouse(true);
    frame();
    EXPECT_EQ(texture(), "UI_TheEnd");
    cursor_at({40, 30});
    frame();
    EXPECT_EQ(texture(), "UI_Loading");   // the press left it: still the selected one
    mouse(false);
    // Down moves the selection to Quit, which is what finally brings Play to its normal texture;
    // the cursor has been away from it since the frame before.
    key(GLFW_KEY_DOWN, true);
    frame();
    frame();
    EXPECT_EQ(texture(), "UI_Paused");
}

TEST_F(ButtonGLTest, IdsReadAsSignedIntegersAndOthersAreSkipped) {
    Button& play = button(*m_play);
    rapidjson::Document document;
    // 2.5 is a number but no integer and "4" is a string, so both are skipped, each with one
    // warning, and the neighbours keep the 1 from SetUp. -3 shows that negative IDs are read.
    document.Parse(R"({"Button ID": -3, "Next Button ID": 2.5, "Previous Button ID": "4", "Function Name": "Go"})");
    play.load(document);
    EXPECT_EQ(play.get_button_id(), -3);
    EXPECT_EQ(play.get_next_button_id(), 1);       // kept
    EXPECT_EQ(play.get_previous_button_id(), 1);   // kept
    EXPECT_EQ(play.get_function_name(), "Go");
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 2u);
    EXPECT_TRUE(log().contains("Invalid/No value for 'Next Button ID' on object: 'Play'"));

    rapidjson::Document saved;
    play.save(saved, saved.GetAllocator());
    // RapidJSON keeps members in the order they were added, so this checks the order in which save
    // writes them. The array is indexed once per saved member: a field added to save needs its
    // name here, at its place.
    const char* const order[] = {"Function Name", "Normal Texture", "Hovered Texture", "Clicked Texture",
                                 "Button ID", "Next Button ID", "Previous Button ID"};
    int i = 0;
    for (auto it = saved.MemberBegin(); it != saved.MemberEnd(); ++it, ++i) {
        EXPECT_STREQ(it->name.GetString(), order[i]);
    }
    EXPECT_EQ(saved["Button ID"].GetInt(), -3);
}

} // namespace
