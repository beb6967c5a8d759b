#include "Editor/Console/PlayerAmountCommand.h"

#include "Core/Log.h"
#include "Editor/Console/GameScript.h"
#include "Scripting/Behavior.h"

#include <algorithm>
#include <cctype>

PlayerAmountCommand::PlayerAmountCommand(const char* name, const char* function, const char* notRunning,
                                         const char* done)
    : IConsoleCommand(name), m_function(function), m_notRunning(notRunning), m_done(done) {}

void PlayerAmountCommand::operator()(Arguments arguments) {
    if (arguments.size() != 1) {
        usage_error();
        return;
    }
    const std::string& amount = arguments[0];
    const bool digits = !amount.empty() && std::all_of(amount.begin(), amount.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
    if (!digits) {
        LOG_ERROR("Amount is not a valid numerical value");
        return;
    }
    _apply(amount);
}

void PlayerAmountCommand::_apply(const std::string& amount) const {
    const GameScriptMessages messages = {false, "Player not found!", "Player does not have Behavior component!",
                                         m_notRunning};
    Behavior* player = find_game_script("Player", messages);
    if (player && player->tell_raw_checked(std::string(m_function) + "(" + amount + ")")) {
        LOG_INFO(m_done, amount);
    }
}
