// SaveWindow ("Save"): names the level and saves it. A name is refused, the window staying open, when it is
// no plain file name, when it is an autosave's ("_1", "_2" or "_3" at its end) or when it is empty and the
// level has no name yet.
#pragma once

#include "Editor/Windows/LevelFileWindow.h"

class SaveWindow : public LevelFileWindow {
public:
    SaveWindow();
    void display_window() override;

private:
    void _save();
};
