// Quit: the console command "quit": the main loop ends after this frame.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class Quit : public IConsoleCommand {
public:
    Quit() : IConsoleCommand("quit") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "quit"; }
    void help() const override;
};
