// DropDownBox: the options menu's resolution chooser. A press opens a list made of two option objects of the
// same space ("butt1" and "butt2", each a button) over "dropdownBackground"; the next press anywhere closes it,
// and when it was on an option the window takes 1920x1080 or 1280x720 and "dropdowncurr" shows the choice.
// While it holds the menus' selection (its IDs in the file put it in the keyboard's order) Left and Right choose
// the first or the second resolution, and Enter or Space open and close the list. Owned by its Object; the
// option objects are held weakly.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Menus/MenuFocus.h"
#include "Scripting/Behavior.h"

#include <memory>
#include <string>

class DropDownBox : public DependentComponent<DropDownBox, Transform, Sprite, Behavior> {
public:
    DropDownBox() = default;
    // Flags, links and names; the choice unknown and no option objects.
    DropDownBox(const DropDownBox& other);
    DropDownBox& operator=(const DropDownBox&) = delete;

    // Only its place in the keyboard's order: saved as an empty object without one.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void link() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

    bool is_mouse_over() const;
    bool is_open() const { return m_open; }
    int get_choice() const { return m_choice; }
    MenuFocus& get_focus() { return m_focus; }

private:
    void _answer_keys();
    void _show_list(bool shown) const;
    void _choose(int choice, glm::ivec2 size, const char* texture);
    Object* _find(const std::string& name) const;

    bool m_hidePending = false;   // hide the list at the next update
    bool m_open = false;
    int m_choice = 0;             // 1: 1920x1080, 2: 1280x720, 0: not yet known
    std::weak_ptr<Transform> m_transform;
    std::weak_ptr<Sprite> m_sprite;
    std::weak_ptr<Behavior> m_behavior;
    std::weak_ptr<Object> m_option1;
    std::weak_ptr<Object> m_option2;
    std::string m_option1Name = "butt1";
    std::string m_option2Name = "butt2";
    MenuFocus m_focus{-1};
};
