// ColorsCommand: the console command "colors": the hue cycling of the recolour pass, switched or given a speed.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class ColorsCommand : public IConsoleCommand {
public:
    ColorsCommand() : IConsoleCommand("colors") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "colors [speed]"; }
    void help() const override;
    // A given speed as the recolour pass takes it: negative is raised to 0.
    static float to_speed(float value);
};
