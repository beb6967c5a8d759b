// MotionBlurCommand: the console command "motion_blur": the motion-blur fade of the recolour pass, switched or
// given an amount.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class MotionBlurCommand : public IConsoleCommand {
public:
    MotionBlurCommand() : IConsoleCommand("motion_blur") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "motion_blur [amount]"; }
    void help() const override;
    // A given amount as the recolour pass takes it: from 0 to just below 100.
    static float to_amount(float value);
};
