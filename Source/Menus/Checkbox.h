// Checkbox: the menu check box that switches fullscreen. Its checked state mirrors the window every update; a
// click toggles fullscreen, and so do Left, Right, Enter and Space while it holds the menus' selection (its IDs
// in the file put it in the keyboard's order); the sprite shows the checked or the unchecked texture. Owned by
// its Object.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Menus/MenuFocus.h"

#include <memory>
#include <string>

class Behavior;

class Checkbox : public DependentComponent<Checkbox, Transform, Sprite> {
public:
    Checkbox() = default;

    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void link() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    // The editor's panel: the texture names, edited in place.
    friend void display_properties_menu(Checkbox& checkbox);

    bool is_mouse_over() const;
    bool is_checked() const { return m_checked; }
    void set_textures(const std::string& checked, const std::string& unchecked);
    MenuFocus& get_focus() { return m_focus; }

private:
    bool m_checked = false;   // what a save writes; the next update takes the window's state again
    std::string m_checkedTexture;
    std::string m_uncheckedTexture;
    std::weak_ptr<Transform> m_transform;
    std::weak_ptr<Sprite> m_sprite;
    std::weak_ptr<Behavior> m_behavior;   // cached, not otherwise used
    MenuFocus m_focus{-1};                // out of the keyboard's order unless the file gives IDs
};
