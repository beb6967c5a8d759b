// Enable: the console command "enable": switches an engine feature on by name.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class Enable : public IConsoleCommand {
public:
    Enable() : IConsoleCommand("enable") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "enable <feature>"; }
    void help() const override;
};
