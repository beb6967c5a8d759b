// ResizeWindow: the console command "win_resize": resizes the window.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class ResizeWindow : public IConsoleCommand {
public:
    ResizeWindow() : IConsoleCommand("win_resize") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "win_resize <width> <height>"; }
    void help() const override;
};
