// GodMode: the console command "god": toggles the player's immortality through its script and reports the state
// it returned.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class GodMode : public IConsoleCommand {
public:
    GodMode() : IConsoleCommand("god") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "god"; }
    void help() const override;
};
