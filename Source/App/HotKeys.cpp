#include "App/HotKeys.h"

#include "Audio/AudioMgr.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Input/InputMgr.h"
#include "Input/Keybinds.h"
#include "Menus/KeybindsComp.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace {

const std::string PAUSE_LEVEL = "PauseLevel";
const std::string OPTIONS_MENU = "OptionsMenu";
const std::string OPTIONS_FROM_MAIN_MENU = "OptionsMenuFromMainMenu";
const std::string KEYBINDING_SETTINGS = "KeybindingSettings";

EscapeEffect with_player(const std::string& pauseLevel) {
    if (pauseLevel == PAUSE_LEVEL) {
        return {.m_gamePaused = false, .m_pauseLevel = "", .m_audioPaused = false};
    }
    if (pauseLevel == OPTIONS_MENU || pauseLevel == KEYBINDING_SETTINGS) {
        return {.m_pauseLevel = PAUSE_LEVEL};
    }
    return {.m_gamePaused = true, .m_pauseLevel = PAUSE_LEVEL, .m_audioPaused = true};
}

// Menus reached from the main menu, where there is no game to pause.
EscapeEffect without_player(const std::string& pauseLevel) {
    if (pauseLevel == OPTIONS_MENU || pauseLevel == OPTIONS_FROM_MAIN_MENU) {
        return {.m_gamePaused = false, .m_hudPaused = false, .m_pauseLevel = ""};
    }
    if (pauseLevel == KEYBINDING_SETTINGS) {
        return {.m_pauseLevel = OPTIONS_MENU};
    }
    return {};
}

} // namespace

bool HotKeys::wants_fullscreen_toggle(const InputMgr& input) {
    const bool altHeld = input.key_down(GLFW_KEY_LEFT_ALT) || input.key_down(GLFW_KEY_RIGHT_ALT);
    return (altHeld && input.key_pressed(GLFW_KEY_ENTER)) || input.key_pressed(GLFW_KEY_F11);
}

bool HotKeys::wants_escape(const InputMgr& input) {
    return input.key_pressed(GLFW_KEY_ESCAPE);
}

bool HotKeys::wants_pause(const InputMgr& input, const Space& pause) {
    const int key = Keybinds::get_key("pause");
    if (key < 0 || !input.key_pressed(key)) {
        return false;
    }
    const ObjectMgr::ObjectList& objects = pause.get_object_mgr()->get_objects();
    return std::none_of(objects.begin(), objects.end(), [](const std::shared_ptr<Object>& object) {
        const KeybindsComp* rebinder = object->get_component<KeybindsComp>();
        return rebinder && rebinder->is_waiting();
    });
}

EscapeEffect HotKeys::decide_escape(bool playerPresent, const std::string& pauseLevel) {
    return playerPresent ? with_player(pauseLevel) : without_player(pauseLevel);
}

void HotKeys::apply_escape(const EscapeEffect& effect, Space& game, Space& hud, Space& pause) {
    if (effect.m_gamePaused) {
        game.set_paused(*effect.m_gamePaused);
    }
    if (effect.m_hudPaused) {
        hud.set_paused(*effect.m_hudPaused);
    }
    if (effect.m_pauseLevel) {
        pause.get_level_mgr()->load(true, *effect.m_pauseLevel);
    }
    if (effect.m_audioPaused) {
        AudioMgr& audio = AudioMgr::get_instance();
        audio.set_bus_paused("Music", *effect.m_audioPaused);
        audio.set_event_paused("event:/Misc/Ambience", *effect.m_audioPaused);
    }
}

void HotKeys::escape(Space& game, Space& hud, Space& pause) {
    const bool playerPresent = game.get_object_mgr()->find_by_name("Player") != nullptr;
    apply_escape(decide_escape(playerPresent, pause.get_level_mgr()->get_current_level()), game, hud, pause);
}
