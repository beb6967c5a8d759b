/*
 * Calls the god mode toggle in the player's script and logs the state that the call returned. When
 * no usable script is found, the lookup has already logged the reason and the command just ends.
 */
#include "Editor/Console/GodMode.h"

#include "Core/Log.h"
#include "Editor/Console/GameScript.h"
#include "Scripting/Behavior.h"

namespace {

const GameScriptMessages PLAYER = {false, "Player not found!", "Player does not have Behavior component!",
                                   "Game must be running to use god!", "GodMode::operator()"};

// Lua's truth: anything but nil and false.
bool is_on(const glue::Value& value) {
    const glue::Type type = value.type();
    if (type == glue::Type::nil || type == glue::Type::none) {
        return false;
    }
    // A boolean counts by its value, or as false if it cannot be converted. Other types reaching
    // this line are true, so the number 0 reads as on.
    return type != glue::Type::boolean || value.to<bool>().value_or(false);
}

} // namespace

void GodMode::operator()(Arguments) {
    Behavior* player = find_game_script("Player", PLAYER);
    if (!player) {
        return;
    }
    bool succeeded = false;
    const glue::Value state = player->execute_checked("PlayerHealth.toggleGodMode", succeeded);
    // A failed call answers nil, which says nothing about the mode.
    if (succeeded) {
        LOG_INFO("God Mode: ", is_on(state) ? "Enabled" : "Disabled");
    }
}

void GodMode::help() const { LOG_INFO("Toggles immortality."); }
