// Slurp: the console command "slurp": plays a macro file or runs a Lua file in the global state; the path
// reaches the file system as typed.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class Slurp : public IConsoleCommand {
public:
    Slurp() : IConsoleCommand("slurp") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "slurp <path-to-file>"; }
    void help() const override;
    bool takes_arguments_as_typed() const override { return true; }
};
