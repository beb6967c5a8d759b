// Slider: the menu slider. Holds a value from 0 to 1, draws itself with two textures split at the value and a
// knob, lets the player drag it with the left mouse button, and talks to its object's script through two
// global functions named after its "Function Name": "<name>_Init" gives the value every update, "<name>_Update"
// hears it while a drag or the keys move it: while it holds the menus' selection (its IDs in the file put it in
// the keyboard's order) Left and Right step the value by a tenth. Owned by its Object; the knob is its own transform, a run-time child of the
// owner's; the textures belong to the TextureMgr, the shared program to the class (released at shutdown).
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"
#include "Menus/MenuFocus.h"
#include "Scripting/Behavior.h"

#include <memory>
#include <optional>
#include <string>

class Texture;
namespace glue {
class State;
}

class Slider : public DependentComponent<Slider, Transform, Behavior> {
public:
    Slider();
    // Fields, knob and texture names; the textures fetched again by name; no links.
    Slider(const Slider& other);
    Slider& operator=(const Slider&) = delete;

    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void link() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void draw() override;
    // The editor's panel: the value and the texture names, edited in place.
    friend void display_properties_menu(Slider& slider);

    // The cursor in the slider's rectangle or in the knob's.
    bool is_mouse_over() const;
    float get_pos() const { return m_value; }
    void set_pos(float value) { m_value = value; }   // neither clamped nor told to the script
    void set_function_name(const std::string& name);
    std::string get_function_name() const { return m_functionName; }
    void set_drag_enabled(bool enabled) { m_dragEnabled = enabled; }
    bool get_drag_enabled() const { return m_dragEnabled; }
    void set_knob_scale(float scale) { m_knobScale = scale; }
    float get_knob_scale() const { return m_knobScale; }
    bool is_dragging() const { return m_dragging; }
    const Transform& get_knob() const { return m_knob; }
    void set_texture_names(const std::string& left, const std::string& right, const std::string& knob);
    MenuFocus& get_focus() { return m_focus; }

    // The value a drag gives for a cursor x, from the slider's centre and width in pixels; nothing for a width
    // that is not positive and finite.
    static std::optional<float> drag_value(float cursorX, float centreX, float width);
    static Slider* cast_from_component(Component* component);
    // The program all sliders draw with goes, while the context exists.
    static void release_shared();
    // Binds the Lua usertype "Slider" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    // The knob at the value and `depth`, sized from the owner's world scale.
    void _place_knob(glm::vec2 ownerScale, float depth);
    void _call_init(const Behavior& behavior);
    // Left or Right step the value; true when it moved.
    bool _step(bool left, bool right);
    // Calls the global `name` of the script's state with the number; the first result, or nothing when the
    // global is missing, is no function (an ERROR) or raised an error (an ERROR).
    std::optional<double> _call_lua(const Behavior& behavior, const std::string& name, double number) const;
    void _refresh_texture_pointers();

    bool m_dragEnabled = true;
    Transform m_knob;
    float m_value = 0.0f;        // 0..1, though setPos may put it anywhere
    bool m_dragging = false;
    float m_knobScale = 0.0f;    // knob size over the slider's height
    std::string m_functionName;
    std::weak_ptr<Transform> m_transform;
    Transform* m_linkedTransform = nullptr;   // m_transform's while it has not expired: no lock in update
    std::weak_ptr<Behavior> m_behavior;
    Texture* m_leftTexture = nullptr;    // the part below the value
    Texture* m_rightTexture = nullptr;
    Texture* m_knobTexture = nullptr;
    std::string m_leftTextureName;
    std::string m_rightTextureName;
    std::string m_knobTextureName;
    MenuFocus m_focus{-1};   // out of the keyboard's order unless the file gives IDs
    // "<name>_Init" and "<name>_Update", made when the name changes rather than twice every update.
    std::string m_initName = "_Init";
    std::string m_updateName = "_Update";
};
