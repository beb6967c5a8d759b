// HotKeys: the engine's own keys, read once per frame just before the key states advance. Alt+Enter or F11
// toggles fullscreen; Escape, or the key of the "pause" action, opens, closes or steps back through the pause
// menu. Static members only: the
// decisions are pure functions of the input and the spaces, so they can be checked without a window.
#pragma once

#include <optional>
#include <string>

class InputMgr;
class Space;

// What one Escape press changes; an unset member is left alone.
struct EscapeEffect {
    std::optional<bool> m_gamePaused{};
    std::optional<bool> m_hudPaused{};
    std::optional<std::string> m_pauseLevel{};   // the pause space loads it; the empty name empties the space
    std::optional<bool> m_audioPaused{};          // the bus "Music" and the event "event:/Misc/Ambience"

    bool operator==(const EscapeEffect&) const = default;
};

class HotKeys {
public:
    // Left or right Alt held since an earlier frame and Enter pressed in this one, or F11 pressed. False while
    // a text field holds the keyboard (the input manager answers false then).
    static bool wants_fullscreen_toggle(const InputMgr& input);
    static bool wants_escape(const InputMgr& input);
    // The key bound to "pause" pressed, unless a key-binding button of the pause space waits for its new key
    // (the press is that button's). Asked before the spaces update: a button that takes the key stops waiting.
    static bool wants_pause(const InputMgr& input, const Space& pause);

    // The pause menu's answer to Escape, from whether the game space holds an object named "Player" and from
    // the pause space's current level.
    static EscapeEffect decide_escape(bool playerPresent, const std::string& pauseLevel);
    // Carries it out; loads go to the pause space's level manager with components enabled.
    static void apply_escape(const EscapeEffect& effect, Space& game, Space& hud, Space& pause);
    // Both, reading the decision's inputs from the spaces.
    static void escape(Space& game, Space& hud, Space& pause);
};
