// ResizeWindow: the console command "win_resize": resizes the window, to no less than 320 x 180 pixels.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class ResizeWindow : public IConsoleCommand {
public:
    static constexpr int MIN_WIDTH = 320;    // pixels
    static constexpr int MIN_HEIGHT = 180;

    ResizeWindow() : IConsoleCommand("win_resize") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "win_resize <width> <height>"; }
    void help() const override;
};
