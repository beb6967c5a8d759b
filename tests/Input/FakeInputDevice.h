// What the window would answer "is it down now?" with: the keys and buttons in the test's own sets.
#pragma once

#include "Input/IInputDevice.h"

#include <set>

class FakeInputDevice : public IInputDevice {
public:
    FakeInputDevice(const std::set<int>& keys, const std::set<int>& buttons) : m_keys(keys), m_buttons(buttons) {}
    explicit FakeInputDevice(const std::set<int>& keys) : FakeInputDevice(keys, s_none) {}

    bool is_key_down(int key) const override { return m_keys.count(key) > 0; }
    bool is_button_down(int button) const override { return m_buttons.count(button) > 0; }

private:
    static inline const std::set<int> s_none;
    const std::set<int>& m_keys;
    const std::set<int>& m_buttons;
};
