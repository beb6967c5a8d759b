/*
 * Checks that the argument is a plain whole number, then builds a Lua call from it and runs it
 * through the player's Behavior. The amount stays text throughout and is never converted to a
 * number here.
 */
#include "Editor/Console/PlayerAmountCommand.h"

#include "Core/Log.h"
#include "Editor/Console/GameScript.h"
#include "Scripting/Behavior.h"

#include <algorithm>
#include <cctype>

PlayerAmountCommand::PlayerAmountCommand(const char* name, const Texts& texts)
    : IConsoleCommand(name), m_texts(texts) {}

void PlayerAmountCommand::operator()(Arguments arguments) {
    if (arguments.size() != 1) {
        usage_error();
        return;
    }
    const std::string& amount = arguments[0];
    // all_of is true for an empty range, hence the separate empty test; isdigit needs a
    // non-negative value, hence unsigned char. "25" passes, while "-5" and "2.5" fail.
    const bool digits = !amount.empty() && std::all_of(amount.begin(), amount.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
    if (!digits) {
        LOG_ERROR_AT(m_texts.m_site, "Amount is not a valid numerical value");
        return;
    }
    _apply(amount);
}

void PlayerAmountCommand::_apply(const std::string& amount) const {
    const GameScriptMessages messages = {false, "Player not found!", "Player does not have Behavior component!",
                                         m_texts.m_notRunning, m_texts.m_applySite};
    Behavior* player = find_game_script("Player", messages);
    // For Heal with "25" the text run is "PlayerHealth.heal(25)".
    if (player && player->tell_raw_checked(std::string(m_texts.m_function) + "(" + amount + ")")) {
        LOG_INFO_AT(m_texts.m_applySite, m_texts.m_done, amount);
    }
}
