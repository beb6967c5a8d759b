// Fullscreen: the console command "fullscreen": switches between fullscreen and a window of the window's size.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class Fullscreen : public IConsoleCommand {
public:
    Fullscreen() : IConsoleCommand("fullscreen") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "fullscreen"; }
    void help() const override;
};
