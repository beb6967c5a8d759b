// PlayerAmountCommand: base of the console commands that pass a whole amount to a function of the player's
// script ("heal", "hurt"). Only digits pass, so nothing but a number literal reaches the Lua text; the
// command reports success only when that text ran without error. Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class PlayerAmountCommand : public IConsoleCommand {
public:
    void operator()(Arguments arguments) override;

protected:
    // `function`: "PlayerHealth.heal"; `notRunning`: the lookup's message while no level is played;
    // `done`: "Healed for ", followed by the amount.
    PlayerAmountCommand(const char* name, const char* function, const char* notRunning, const char* done);

private:
    void _apply(const std::string& amount) const;

    const char* m_function;
    const char* m_notRunning;
    const char* m_done;
};
