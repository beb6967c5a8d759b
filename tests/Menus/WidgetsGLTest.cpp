// Check boxes, sliders, drop-down boxes and rebinding buttons under the real window: fullscreen mirrored and
// toggled, sliders dragged and fed by their scripts, the resolution list, key captions and rebinding.
#include "WidgetFixture.h"

#include "Editor/Commands/RemoveComponentCommand.h"
#include "Graphics/SpriteText.h"
#include "Graphics/TextureMgr.h"
#include "Menus/Button.h"
#include "Menus/Checkbox.h"
#include "Menus/DropDownBox.h"
#include "Input/Keybinds.h"
#include "Menus/KeybindsComp.h"
#include "Menus/Slider.h"

#include <GLFW/glfw3.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>

namespace {

// The window reports a new size through its callbacks, a moment after it was asked for.
bool wait_for_width(int width) {
    // The wait is bounded: 100 attempts of at most 0.02 s each, so a width that never arrives
    // costs about two seconds and not a hang. glfwWaitEventsTimeout also processes events, which
    // is what lets the size callbacks run here.
    for (int attempt = 0; attempt < 100 && Window::get_instance().get_width() != width; ++attempt) {
        glfwWaitEventsTimeout(0.02);
    }
    // Asked once more because the last wait may have brought the new size; false means the
    // attempts ran out.
    return Window::get_instance().get_width() == width;
}

// The tests compare this pointer with the sprite's own, so the name and the parameters must both
// match what the widget asked the manager for.
const Texture* texture_named(const char* name) {
    return TextureMgr::get_instance().get_texture(name, TextureMgr::standard_params());
}

class CheckboxGLTest : public WidgetFixture {
protected:
    // The window is shared and outlives the test, so its mode is put back while the fixture is
    // still set up.
    void TearDown() override {
        Window::get_instance().set_fullscreen(m_wasFullscreen, true);
        WidgetFixture::TearDown();
    }
    // Read when the test object is constructed, before SetUp or the test body can change the mode.
    bool m_wasFullscreen = Window::get_instance().is_fullscreen();
};

TEST_F(CheckboxGLTest, MirrorsTheWindowAndAClickTogglesFullscreen) {
    Window& window = Window::get_instance();
    std::shared_ptr<Object> box = make_object("Fullscreen", {0, 0}, {4, 4}, false);
    Checkbox& checkbox = *box->add_component<Checkbox>();
    // The first name is the checked picture and the second the unchecked one, as the sprite checks
    // below rely on.
    checkbox.set_textures("UI_Paused", "UI_TheEnd");
    // The file says checked; the first update after the load takes the window's word.
    rapidjson::Document document;
    document.Parse(R"({"Checked": true})");
    // Set to the opposite of the file's value, so the result shows which of the two wins.
    window.set_fullscreen(false, true);
    checkbox.load(document);
    add(box);
    frame();
    EXPECT_FALSE(checkbox.is_checked());
    EXPECT_EQ(box->get_component<Sprite>()->get_texture_name(), "UI_TheEnd");

    // Toggled elsewhere (the hot key): the next update follows.
    window.set_fullscreen(true, true);
    frame();
    EXPECT_TRUE(checkbox.is_checked());
    EXPECT_EQ(box->get_component<Sprite>()->get_texture_name(), "UI_Paused");

    // The window is fullscreen at this point, so the click has to switch it off. The press alone
    // does it: no release is sent before the checks.
    cursor_at({0, 0});
    mouse(true);
    frame();
    EXPECT_FALSE(window.is_fullscreen());
    EXPECT_FALSE(checkbox.is_checked());
}

// The bar's measures feed every number below: 20 units at 12 pixels each make 240 pixels, so a
// cursor at world x gives x / 20 + 0.5 before pinning.
class SliderGLTest : public WidgetFixture {
protected:
    // A 20 x 2 bar at the origin (pixels 840 to 1080 across) whose script keeps "Volume".
    void SetUp() override {
        WidgetFixture::SetUp();
        m_object = make_object("Music", {0, 0}, {20, 2});
        m_slider = m_object->add_component<Slider>().get();
        // This is a prefix, not a whole function name: the slider calls Volume_Init to read its
        // value and Volume_Update to report a drag.
        m_slider->set_function_name("Volume");
        m_slider->set_knob_scale(2.0f);
        add(m_object);
    }

    std::shared_ptr<Object> m_object;
    // Not an owner: the object holds the slider. After a test removes the component this pointer
    // must not be used, so the removal tests go on through the transform alone.
    Slider* m_slider = nullptr;
};

// The value is (cursor - centre) / width + 0.5, held between 0 and 1. With the cursor at 900, the
// centre at 960 and a width of 240 that is -60 / 240 + 0.5 = 0.25. A width that is zero, negative
// or not finite gives no value at all.
TEST(SliderDragValue, PinnedAtBothEndsAndNothingForADegenerateWidth) {
    struct DragCase {
        const char* name;
        float cursor, centre, width;
        std::optional<float> value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const DragCase cases[] = {
        {"middle", 960, 960, 240, 0.5f},
        {"quarter", 900, 960, 240, 0.25f},
        {"past the right end", 5000, 960, 240, 1.0f},
        {"past the left end", -5000, 960, 240, 0.0f},
        {"zero width", 970, 960, 0, std::nullopt},
        {"negative width", 970, 960, -10, std::nullopt},
        {"infinite width", 970, 960, inf, std::nullopt},
        {"NaN width", 970, 960, nan, std::nullopt},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works because 0, 0.25, 0.5 and 1 have exact float forms, and it lets an
        // empty optional be compared the same way.
        EXPECT_EQ(Slider::drag_value(c.cursor, c.centre, c.width), c.value);
    }
}

TEST_F(SliderGLTest, DragFollowsTheCursorPinnedAtTheEndsAndTellsTheScript) {
    // The start value of -1 lies outside the slider's range, so a Volume_Update that is not called
    // cannot pass for a reported value.
    script(*m_object, "heard = -1 function Volume_Update(v) heard = v end");
    cursor_at({5, 0});   // three quarters along
    mouse(true);
    frame();
    EXPECT_TRUE(m_slider->is_dragging());
    EXPECT_FLOAT_EQ(m_slider->get_pos(), 0.75f);
    EXPECT_DOUBLE_EQ(number(*m_object, "heard"), 0.75);
    // Unpinned this would be 30 / 20 + 0.5 = 2. The height of 8 also shows that a drag, once
    // begun, does not need the cursor to stay over the bar.
    cursor_at({30, 8});   // past the right end, well off the bar
    frame();
    EXPECT_FLOAT_EQ(m_slider->get_pos(), 1.0f);
    EXPECT_DOUBLE_EQ(number(*m_object, "heard"), 1.0);
    cursor_at({-30, 0});
    frame();
    EXPECT_FLOAT_EQ(m_slider->get_pos(), 0.0f);
    // The knob sits at the value, in front, as big as twice the bar's height.
    EXPECT_FLOAT_EQ(m_slider->get_knob().get_position().x, -0.5f);
    // The position above is relative to the bar, where -0.5 is the left end whatever the width.
    // The scale is in world units: knob scale 2 times the bar's height of 2, with the width of 20
    // playing no part.
    EXPECT_FLOAT_EQ(m_slider->get_knob().get_world_scale().x, 4.0f);
    mouse(false);
    frame();
    frame();
    EXPECT_FALSE(m_slider->is_dragging());
}

TEST_F(SliderGLTest, InitFunctionIsTheSourceOfTheValue) {
    // No init function: the value set stays, even beyond the end, and the knob follows it.
    m_slider->set_pos(1.5f);
    // Pinning belongs to dragging, not to set_pos: 1.5 is kept, and the knob goes to 1.5 - 0.5 =
    // 1.0, past the right end at 0.5.
    frame();
    EXPECT_FLOAT_EQ(m_slider->get_pos(), 1.5f);
    EXPECT_FLOAT_EQ(m_slider->get_knob().get_position().x, 1.0f);
    // Defined only after the slider has already updated once, so the next frame shows that the
    // function is looked up on later updates too.
    script(*m_object, "function Volume_Init() return 0.25 end");
    frame();
    EXPECT_FLOAT_EQ(m_slider->get_pos(), 0.25f);
    script(*m_object, "function Volume_Init() return 'loud' end");
    frame();
    EXPECT_FLOAT_EQ(m_slider->get_pos(), 0.0f);   // a result that is no number reads as 0
}

TEST_F(SliderGLTest, ScriptErrorsAreLoggedAndKeepTheValue) {
    struct ErrorCase {
        const char* name;
        const char* code;
        const char* logged;
    };
    const ErrorCase cases[] = {
        {"raising init", "function Volume_Init() error('no mixer') end", "no mixer"},
        {"init that is no function", "Volume_Init = 5", "'Volume_Init' is not a function"},
    };
    // The raw state is needed for the stack height, which the checks below compare.
    lua_State* L = m_object->get_component<Behavior>()->get_state()->raw();
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture captured;
        // A value other than 0 tells the two outcomes apart: a failed call keeps 0.6, while a call
        // that returns something other than a number would give 0.
        m_slider->set_pos(0.6f);
        script(*m_object, c.code);
        // Taken after the script has run, so only the slider's own update is measured. An error
        // message left on the stack would add up frame after frame.
        const int top = lua_gettop(L);
        frame();
        EXPECT_FLOAT_EQ(m_slider->get_pos(), 0.6f);
        EXPECT_TRUE(captured.contains(c.logged));
        EXPECT_GE(captured.count(LOG_LEVEL_ERROR), 1u);
        EXPECT_EQ(lua_gettop(L), top);
    }
}

TEST_F(SliderGLTest, DisabledDragNeverStartsButAReleaseEndsOne) {
    cursor_at({0, 0});
    mouse(true);
    frame();
    ASSERT_TRUE(m_slider->is_dragging());
    // Switched off in mid-drag with the button still down. The release must still be handled, or
    // the slider would stay in the dragging state.
    m_slider->set_drag_enabled(false);
    mouse(false);
    frame();
    frame();
    EXPECT_FALSE(m_slider->is_dragging());
    // A fresh press at the same spot that started the first drag, so the disabled flag is the only
    // difference.
    mouse(true);
    frame();
    EXPECT_FALSE(m_slider->is_dragging());
}

TEST_F(SliderGLTest, PressOnTheKnobWhereItOverhangsStartsADrag) {
    frame();   // the knob takes its place: value 0, the bar's left end, 4 units square
    // The bar covers y from -1 to 1. The knob is centred on (-10, 0) and reaches 2 units each way,
    // so y = 1.6 lies on the knob alone.
    cursor_at({-10, 1.6f});   // above the 2-unit bar, inside the knob
    mouse(true);
    frame();
    EXPECT_TRUE(m_slider->is_dragging());
}

TEST_F(SliderGLTest, RemovedSliderTakesItsKnobAwayFromTheTransform) {
    Transform& transform = *m_object->get_component<Transform>();
    // The knob hangs on the object's transform as a runtime child, so it has to be taken off when
    // the slider goes; otherwise the transform would keep a child that no longer exists.
    ASSERT_EQ(transform.get_runtime_children().size(), 1u);
    ASSERT_TRUE(m_object->remove_component(Slider::static_type_id()));
    EXPECT_TRUE(transform.get_runtime_children().empty());
    transform.move({3, 0, 0});   // touches nothing freed (the sanitizer build would say)
    transform.set_scale({5, 5});
}

TEST_F(SliderGLTest, SliderRemovedInTheEditorTakesItsKnobWhenItsUndoEntryGoes) {
    Transform& transform = *m_object->get_component<Transform>();
    // No shared pointer to the slider is kept in the test: the command must hold the last one, so
    // that dropping the command destroys the slider.
    auto removal = std::make_shared<RemoveComponentCommand>(
        m_object, m_object->get_components().at(Slider::static_type_id()), true);
    ASSERT_TRUE(removal->execute());
    transform.move({1, 0, 0});   // the slider, kept for undo, still has its knob
    removal.reset();             // the entry dropped: the slider and its knob go
    EXPECT_TRUE(transform.get_runtime_children().empty());
    transform.move({3, 0, 0});
    transform.set_scale({5, 5});
}

TEST_F(SliderGLTest, CopyKeepsItsSettingsAndDrawsWithoutErrors) {
    m_slider->set_texture_names("UI_Loading", "UI_Paused", "UI_TheEnd");
    const std::shared_ptr<Component> copy = m_slider->clone_shared();
    // The clone comes back as a Component; the cast is unchecked and relies on a slider cloning
    // itself into a slider.
    const auto& clone = static_cast<const Slider&>(*copy);
    EXPECT_EQ(clone.get_function_name(), "Volume");
    EXPECT_FLOAT_EQ(clone.get_knob_scale(), 2.0f);
    rapidjson::Document saved;
    m_slider->save(saved, saved.GetAllocator());
    // rapidjson keeps members in the order they were added, so walking them checks the order in
    // which save() writes, not just the names.
    const char* const order[] = {"Drag Enabled", "Pos", "Knob Scale", "Function Name", "Left Texture Name",
                                 "Right Texture Name", "Knob Texture Name"};
    int i = 0;
    for (auto it = saved.MemberBegin(); it != saved.MemberEnd(); ++it, ++i) {
        EXPECT_STREQ(it->name.GetString(), order[i]);
    }
    m_slider->draw();   // GLTest fails on any GL error
}

// The drop-down is handed no pointers to its options, background or current-choice picture. They
// are separate objects in the same space, so the names used in SetUp matter.
class DropDownGLTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A windowed 1920 x 1080 start makes choice 1 the current one, and it matches the 960 and
        // 540 that cursor_at takes as the centre.
        Window::get_instance().set_fullscreen(false, true);
        Window::get_instance().set_size({1920, 1080});
        wait_for_width(1920);
        m_box = make_object("Resolution", {0, 0}, {10, 2});
        m_box->add_component<Button>();
        m_dropDown = m_box->add_component<DropDownBox>().get();
        // Each option is 2 units tall, covering y -4 to -2 and -7 to -5. Neither overlaps the
        // other or the box at -1 to 1, so a click hits just one of them.
        for (const auto& [name, y] : {std::pair{"butt1", -3.0f}, std::pair{"butt2", -6.0f}}) {
            std::shared_ptr<Object> option = make_object(name, {0, y}, {10, 2});
            option->add_component<Button>();
            m_options.push_back(option);
            add(option);
        }
        m_background = make_object("dropdownBackground", {0, -4.5f}, {12, 8}, false);
        m_current = make_object("dropdowncurr", {0, 0}, {8, 2}, false);
        add(m_background);
        add(m_current);
        add(m_box);
    }
    // A sample rather than a full check: one option's sprite, the other's button and the
    // background's sprite.
    bool list_shown() const {
        return m_options[0]->get_component<Sprite>()->is_enabled() &&
               m_options[1]->get_component<Button>()->is_enabled() &&
               m_background->get_component<Sprite>()->is_enabled();
    }
    // Not the negation of list_shown(): all three must be off, so a list that is only partly
    // hidden satisfies neither.
    bool list_hidden() const {
        return !m_options[0]->get_component<Sprite>()->is_enabled() &&
               !m_options[1]->get_component<Button>()->is_enabled() &&
               !m_background->get_component<Sprite>()->is_enabled();
    }
    std::shared_ptr<Object> m_box;
    DropDownBox* m_dropDown = nullptr;
    std::vector<std::shared_ptr<Object>> m_options;
    std::shared_ptr<Object> m_background;
    std::shared_ptr<Object> m_current;
};

TEST_F(DropDownGLTest, OpensOnAPressAndAnOptionResizesTheWindow) {
    EXPECT_TRUE(list_hidden());
    EXPECT_EQ(m_dropDown->get_choice(), 1);
    // Pressed and held by hand, since click() would release after one frame and the held frame
    // could not be checked.
    cursor_at({0, 0});
    mouse(true);
    frame();
    EXPECT_TRUE(m_dropDown->is_open());
    EXPECT_TRUE(list_shown());
    frame();   // the opening press is held now, not pressed again
    EXPECT_TRUE(m_dropDown->is_open());
    mouse(false);
    frame();
    frame();

    click({0, -6});   // the second option
    EXPECT_FALSE(m_dropDown->is_open());
    EXPECT_EQ(m_dropDown->get_choice(), 2);
    // The choice changes within the click's frames, but the window's width follows only once its
    // events have been processed.
    EXPECT_TRUE(wait_for_width(1280));
    EXPECT_EQ(m_current->get_component<Sprite>()->get_texture(), texture_named("UI_OptionsMenu_Resolution_1280x720"));
    EXPECT_TRUE(list_hidden());
    // The window is shared with the tests that follow, so the size goes back.
    Window::get_instance().set_size({1920, 1080});
    wait_for_width(1920);
}

TEST_F(DropDownGLTest, AClickOutsideOrOnTheChosenOptionChangesNothing) {
    // The first point maps to pixel (1440, 180), inside the window but on no widget; the second is
    // the option already chosen. Each round has to leave the list closed, as the next one opens it
    // with a click.
    for (const glm::vec2 at : {glm::vec2(40, 30), glm::vec2(0, -3)}) {
        SCOPED_TRACE(at.y);
        click({0, 0});
        ASSERT_TRUE(m_dropDown->is_open());
        click(at);
        EXPECT_FALSE(m_dropDown->is_open());
        EXPECT_EQ(m_dropDown->get_choice(), 1);
        EXPECT_EQ(Window::get_instance().get_width(), 1920);
        EXPECT_TRUE(list_hidden());
    }
}

TEST_F(DropDownGLTest, AWindow1280WideStartsWithTheSecondChoice) {
    Window::get_instance().set_size({1280, 720});
    ASSERT_TRUE(wait_for_width(1280));
    // The drop-down started at 1920 wide with choice 1. Switching it off and on makes it read the
    // window's width again.
    m_dropDown->set_enabled(false);
    m_dropDown->set_enabled(true);
    EXPECT_EQ(m_dropDown->get_choice(), 2);
    EXPECT_EQ(m_current->get_component<Sprite>()->get_texture(), texture_named("UI_OptionsMenu_Resolution_1280x720"));
    Window::get_instance().set_size({1920, 1080});
    wait_for_width(1920);
}

class KeybindsCompGLTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // The bindings are global, so the whole map is saved and then replaced by one letter, one
        // arrow and one digit, the three kinds the captions treat differently.
        m_saved = g_keybindings;
        g_keybindings = {{"jump", GLFW_KEY_A}, {"up", GLFW_KEY_UP}, {"one", GLFW_KEY_1}};
    }
    void TearDown() override {
        g_keybindings = m_saved;
        WidgetFixture::TearDown();
    }
    // A rebinding button for `action` with its caption child.
    KeybindsComp& make_rebinder(const std::string& name, const std::string& action) {
        std::shared_ptr<Object> object = make_object(name, {0, 0}, {10, 2});
        object->add_component<Button>();
        KeybindsComp& rebinder = *object->add_component<KeybindsComp>();
        rebinder.set_display_name("Jump: ");
        rebinder.set_binding(action);
        auto caption = std::make_shared<Object>(name + " caption");
        caption->add_component<Transform>();
        caption->add_component<SpriteText>();
        // This links the transforms only, through a weak pointer; it does not keep the caption
        // alive.
        caption->get_component<Transform>()->set_parent(weak_component_of(object.get()), false);
        // The object takes shared ownership here. Without it the caption would be destroyed when
        // this function returns.
        object->hold_child(caption);
        // The position in this list is the index that caption() takes, so it follows the order of
        // the make_rebinder calls.
        m_objects.push_back(object);
        add(object);
        return rebinder;
    }
    static std::weak_ptr<Transform> weak_component_of(Object* object) {
        // The aliasing constructor: the result shares ownership with the stored component but
        // points to it as a Transform. The temporary dies on return, and the weak pointer stays
        // valid for as long as the object holds the component.
        return std::shared_ptr<Transform>(object->get_components().at(Transform::static_type_id()),
                                          object->get_component<Transform>());
    }
    std::string caption(size_t index) const {
        // Takes the first child, so the caption must be attached before any other child.
        const Transform* child = m_objects[index]->get_component<Transform>()->get_children().front();
        return child->get_owner()->get_component<SpriteText>()->get_text();
    }

    std::map<std::string, int> m_saved;
    std::vector<std::shared_ptr<Object>> m_objects;
};

TEST_F(KeybindsCompGLTest, CaptionsShowTheKeyUpperCasedArrowsByTheirNames) {
    struct CaptionCase {
        const char* action;
        const char* caption;
    };
    // "Jump" finds the entry "jump", so the name is lower-cased before the lookup. A digit has no
    // caption, and neither does an action without a key.
    const CaptionCase cases[] = {
        {"Jump", "Jump: A"},
        {"up", "Jump: Up"},
        {"one", "Jump: "},
        {"never bound", "Jump: "},
    };
    for (const CaptionCase& c : cases) {
        make_rebinder(c.action, c.action);
    }
    frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].action);
        EXPECT_EQ(caption(i), cases[i].caption);
    }
    EXPECT_EQ(g_keybindings.at("never bound"), 0);   // entered by the name lookup
}

TEST_F(KeybindsCompGLTest, WaitingBindsALetterOrEndsOnAnyOtherKey) {
    struct WaitCase {
        const char* name;
        int key;
        int bound;
    };
    const WaitCase cases[] = {
        {"Escape cancels", GLFW_KEY_ESCAPE, GLFW_KEY_A},
        {"a digit ends the wait", GLFW_KEY_5, GLFW_KEY_A},
        {"a letter binds", GLFW_KEY_Q, GLFW_KEY_Q},
        {"an arrow binds", GLFW_KEY_LEFT, GLFW_KEY_LEFT},
    };
    KeybindsComp& rebinder = make_rebinder("Rebind", "JUMP");
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, because a case that binds leaves its own key behind.
        g_keybindings["jump"] = GLFW_KEY_A;
        rebinder.change_binding(true);
        // A frame with no key down lets the wait begin; a key already pressed would be bound in
        // this very frame.
        frame();
        EXPECT_EQ(caption(0), "Jump: ");   // no key shown while waiting
        EXPECT_TRUE(rebinder.is_waiting());
        key(c.key, true);
        frame();
        // The release and two more frames clear the key, so the next case starts with nothing
        // pressed.
        key(c.key, false);
        frame();
        frame();
        EXPECT_FALSE(rebinder.is_waiting());
        EXPECT_EQ(g_keybindings.at("jump"), c.bound);
    }
}

TEST_F(KeybindsCompGLTest, TwoButtonsForOneActionInTwoCasesChangeOneEntry) {
    KeybindsComp& lower = make_rebinder("Lower", "jump");
    make_rebinder("Upper", "Jump");
    lower.change_binding(true);
    frame();
    key(GLFW_KEY_K, true);
    frame();
    EXPECT_EQ(g_keybindings.at("jump"), GLFW_KEY_K);
    // Looked up with count(), which does not insert; operator[] would create the very entry being
    // ruled out.
    EXPECT_EQ(g_keybindings.count("Jump"), 0u);
    key(GLFW_KEY_K, false);
    frame();
    frame();
    EXPECT_EQ(caption(0), "Jump: K");
    // The second button was never told to wait; its caption changes because both read the same
    // entry.
    EXPECT_EQ(caption(1), "Jump: K");
}

TEST_F(KeybindsCompGLTest, BindsTheKeyFoundPressedNotTheFramesLastEvent) {
    KeybindsComp& rebinder = make_rebinder("Rebind", "jump");
    key(GLFW_KEY_W, true);   // held from before
    // Two frames turn W from a new press into a held key, so it no longer counts as the key to
    // bind.
    frame();
    frame();
    // In one frame: Q goes down, then W comes up; the last key event is W's.
    rebinder.change_binding(true);
    key(GLFW_KEY_Q, true);
    key(GLFW_KEY_W, false);
    // Guards the premise: if the last event were Q's, the test could not tell the pressed key from
    // the last one.
    ASSERT_EQ(m_input.get_last_key(), GLFW_KEY_W);
    frame();
    EXPECT_EQ(g_keybindings.at("jump"), GLFW_KEY_Q);
}

TEST_F(KeybindsCompGLTest, ChangeBindingWithAKeyAlreadyPressedBindsItAtOnce) {
    KeybindsComp& rebinder = make_rebinder("Rebind", "jump");
    // No frame passes between the press and change_binding, so the press is still new when the
    // button updates.
    key(GLFW_KEY_D, true);
    rebinder.change_binding(true);   // a script's call earlier in the same frame
    frame();
    EXPECT_EQ(g_keybindings.at("jump"), GLFW_KEY_D);
    EXPECT_FALSE(rebinder.is_waiting());
}

} // namespace
