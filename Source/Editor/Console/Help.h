// Help: the console command "help": the listing of every command, or one command's help.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class Help : public IConsoleCommand {
public:
    Help() : IConsoleCommand("help") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "help [command]"; }
    void help() const override;
};
