// Button: the menu button. Swaps its sprite's texture between normal, hovered and clicked, shows an optional
// hover object ("<name>_HoverObj") while hovered, and calls a function of its object's script when a click
// ends on it. Up and Down move one process-wide keyboard selection between buttons by their IDs; Enter or
// Space press the selected one. Owned by its Object; siblings and the hover sprite are held weakly.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Scripting/Behavior.h"

#include <memory>
#include <string>

enum ButtonState : int { NORMAL = 0, HOVERED = 1, CLICKED = 2 };

enum class ButtonReaction { CLICK, RELEASE, HOVER, LEAVE };

// The frame's input as a button reads it.
struct ButtonInput {
    bool mousePressed = false;   // button 0
    bool mouseReleased = false;
    bool enterPressed = false;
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

    // What the button does this update, from whether it is hovered and selected and from the input.
    static ButtonReaction choose_reaction(bool hovered, bool selected, bool keyboardMode, const ButtonInput& input);

    void set_function_name(const std::string& name) { m_functionName = name; }
    std::string get_function_name() const { return m_functionName; }
    void set_button_id(int id) { m_buttonId = id; }
    int get_button_id() const { return m_buttonId; }
    void set_next_button_id(int id) { m_nextButtonId = id; }
    int get_next_button_id() const { return m_nextButtonId; }
    void set_previous_button_id(int id) { m_previousButtonId = id; }
    int get_previous_button_id() const { return m_previousButtonId; }
    void set_textures(const std::string& normal, const std::string& hovered, const std::string& clicked);
    ButtonState get_state() const { return m_state; }
    const Sprite* get_hover_sprite() const { return m_hoverSprite.lock().get(); }

private:
    void _react(ButtonReaction reaction);
    void _navigate();
    void _show_texture(const std::string& name) const;
    void _show_hover(bool shown) const;

    int m_buttonId = 0;
    int m_nextButtonId = 0;       // selected by Down
    int m_previousButtonId = 0;   // selected by Up
    std::weak_ptr<Transform> m_transform;
    std::weak_ptr<Sprite> m_sprite;
    std::weak_ptr<Behavior> m_behavior;
    ButtonState m_state = NORMAL;
    std::string m_functionName;   // called in the script on a release; empty: textures only
    std::string m_normalTexture;
    std::string m_hoveredTexture;
    std::string m_clickedTexture;
    std::string m_hoverObjectName;   // filled on enable
    std::weak_ptr<Sprite> m_hoverSprite;
};
