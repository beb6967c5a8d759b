// End: the console command "end": loads the last level into the game space, with no checks, also while editing.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class End : public IConsoleCommand {
public:
    End() : IConsoleCommand("end") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "end"; }
    void help() const override;
};
