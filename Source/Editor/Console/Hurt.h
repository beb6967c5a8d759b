// Hurt: the console command "hurt": hurts the player through its script by a whole amount.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/PlayerAmountCommand.h"

class Hurt : public PlayerAmountCommand {
public:
    Hurt()
        : PlayerAmountCommand("hurt", {"PlayerHealth.damage", "Game must be running to use Hurt!", "Hurt for ",
                                       "Hurt::operator()", "Hurt::_hurt"}) {}
    const char* usage() const override { return "hurt [amount]"; }
    void help() const override;
};
