// ToggleEditor: the console command "editor": shows or hides the level editor.
// Owned by the CommandParser.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

class ToggleEditor : public IConsoleCommand {
public:
    ToggleEditor() : IConsoleCommand("editor") {}
    void operator()(Arguments arguments) override;
    const char* usage() const override { return "editor"; }
    void help() const override;
};
