// Button: the menu button. Swaps its sprite's texture between normal, hovered and clicked, shows an optional
// hover object ("<name>_HoverObj") while selected, and calls a function of its object's script when a click
// ends on it. It takes part in the menus' one selection (MenuFocus) by its IDs: the selected button looks
// hovered, and Enter (without Alt) or Space press it. Owned by its Object; siblings are held weakly.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Menus/MenuFocus.h"
#include "Scripting/Behavior.h"

#include <memory>
#include <string>

enum ButtonState : int { NORMAL = 0, HOVERED = 1, CLICKED = 2 };

// CANCEL: a mouse press that left the button goes back to the selected look without a call.
enum class ButtonReaction { CLICK, RELEASE, HOVER, LEAVE, CANCEL };

// The frame's input as a button reads it.
struct ButtonInput {
    bool mousePressed = false;   // button 0
    bool mouseHeld = false;
    bool mouseReleased = false;
    bool enterPressed = false;   // without Alt: Alt+Enter belongs to the fullscreen hot key
    bool enterReleased = false;
    bool spacePressed = false;
    bool spaceReleased = false;

    static ButtonInput from_input_mgr();
};

class Button : public DependentComponent<Button, Transform, Sprite, Behavior> {
public:
    Button() = default;
    // IDs, function name and textures; no links, no hover object, state NORMAL.
    Button(const Button& other);
    Button& operator=(const Button&) = delete;

    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void link() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    // The editor's panel: the texture names, edited in place.
    friend void display_properties_menu(Button& button);

    bool is_mouse_over() const;

    // What the button does this update, from whether it is hovered and selected and from the input. A button
    // in the keyboard's order looks touched while selected; one out of it (a negative ID) while hovered.
    static ButtonReaction choose_reaction(bool hovered, bool selected, bool inOrder, const ButtonInput& input);

    void set_function_name(const std::string& name) { m_functionName = name; }
    std::string get_function_name() const { return m_functionName; }
    void set_button_id(int id) { m_focus.set_id(id); }
    int get_button_id() const { return m_focus.get_id(); }
    void set_next_button_id(int id) { m_focus.set_next_id(id); }
    int get_next_button_id() const { return m_focus.get_next_id(); }
    void set_previous_button_id(int id) { m_focus.set_previous_id(id); }
    int get_previous_button_id() const { return m_focus.get_previous_id(); }
    MenuFocus& get_focus() { return m_focus; }
    void set_textures(const std::string& normal, const std::string& hovered, const std::string& clicked);
    ButtonState get_state() const { return m_state; }
    const Sprite* get_hover_sprite() const { return m_focus.get_marker(); }

private:
    void _react(ButtonReaction reaction);
    void _show_texture(const std::string& name) const;

    MenuFocus m_focus{0};   // IDs and the hover object
    std::weak_ptr<Transform> m_transform;
    std::weak_ptr<Sprite> m_sprite;
    std::weak_ptr<Behavior> m_behavior;
    ButtonState m_state = NORMAL;
    std::string m_functionName;   // called in the script on a release; empty: textures only
    std::string m_normalTexture;
    std::string m_hoveredTexture;
    std::string m_clickedTexture;
};
