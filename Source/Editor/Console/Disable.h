// Disable: the console command "disable": switches an engine feature off by name.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class Disable : public IConsoleCommand {
public:
    Disable() : IConsoleCommand("disable") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "disable <feature>"; }
    void help() const override;
};
