// DropDownBox: the options menu's resolution chooser. A press opens a list made of two option objects of the
// same space ("butt1" and "butt2", each a button) over "dropdownBackground"; the next press anywhere closes it,
// and when it was on an option the window takes 1920x1080 or 1280x720 and "dropdowncurr" shows the choice.
// Owned by its Object; the option objects are held weakly.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Scripting/Behavior.h"

#include <memory>
#include <string>

class DropDownBox : public DependentComponent<DropDownBox, Transform, Sprite, Behavior> {
public:
    DropDownBox() = default;
    // Flags, links and names; the choice unknown and no option objects.
    DropDownBox(const DropDownBox& other);
    DropDownBox& operator=(const DropDownBox&) = delete;

    // No keys: saved as an empty object.
    void load(const rapidjson::Value&) override {}
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType&) override { value.SetObject(); }
    void link() override;
    void on_enable() override;
    void update() override;

    bool is_mouse_over() const;
    bool is_open() const { return m_open; }
    int get_choice() const { return m_choice; }

private:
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
};
