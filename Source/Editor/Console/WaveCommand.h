// WaveCommand: the console command "wave_effect": the wave pass, switched or given its settings.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

#include <vector>

class WaveCommand : public IConsoleCommand {
public:
    WaveCommand() : IConsoleCommand("wave_effect") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "wave_effect [x_amount] [y_scale] [speed]"; }
    void help() const override;

    struct Values {
        float m_xAmount = 20.0f;   // pixels, 0 to 100
        float m_yScale = 0.01f;    // 0 or more
        float m_speed = 1.0f;      // 0 or more
        bool operator==(const Values&) const = default;
    };
    // The one to three given values, in order, over the current ones, each kept in its range.
    static Values to_values(const std::vector<float>& given, Values current);
};
