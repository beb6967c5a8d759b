// Skip: the console command "skip": asks the level's loader script to go on to the next level.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class Skip : public IConsoleCommand {
public:
    Skip() : IConsoleCommand("skip") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "skip"; }
    void help() const override;
};
