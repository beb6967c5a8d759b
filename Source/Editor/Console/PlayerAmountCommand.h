// PlayerAmountCommand: base of the console commands that pass a whole amount to a function of the player's
// script ("heal", "hurt"). Only digits pass, so nothing but a number literal reaches the Lua text; the
// command reports success only when that text ran without error. Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class PlayerAmountCommand : public IConsoleCommand {
public:
    void operator()(Arguments arguments) override;

protected:
    // What one command says and calls; the call sites are the names the log gives its lines.
    struct Texts {
        const char* m_function;     // "PlayerHealth.heal"
        const char* m_notRunning;   // the lookup's message while no level is played
        const char* m_done;         // "Healed for ", followed by the amount
        const char* m_site;         // "Heal::operator()": checking the argument
        const char* m_applySite;    // "Heal::_heal": the lookup and the call
    };
    PlayerAmountCommand(const char* name, const Texts& texts);

private:
    void _apply(const std::string& amount) const;

    const Texts m_texts;
};
