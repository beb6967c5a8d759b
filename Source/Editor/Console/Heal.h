// Heal: the console command "heal": heals the player through its script by a whole amount.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/PlayerAmountCommand.h"

class Heal : public PlayerAmountCommand {
public:
    Heal()
        : PlayerAmountCommand("heal", {"PlayerHealth.heal", "Game must be running to use heal!", "Healed for ",
                                       "Heal::operator()", "Heal::_heal"}) {}
    const char* usage() const override { return "heal [amount]"; }
    void help() const override;
};
