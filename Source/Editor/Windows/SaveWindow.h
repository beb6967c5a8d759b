// SaveWindow ("Save", also Save As): names the level and saves it. A name is refused, the window staying open
// and showing why, when it is empty, no plain file name, or an autosave's ("_1", "_2" or "_3" at its end), and
// while a level runs. Saving over another level's file asks first.
#pragma once

#include "Editor/Windows/LevelFileWindow.h"

#include <string>

class SaveWindow : public LevelFileWindow {
public:
    SaveWindow();
    void display_window() override;

private:
    void _save();
    // Why the typed name cannot be saved under (a WARNING); empty when nothing stands against it.
    std::string _refusal() const;
    void _write(const std::string& name);
};
