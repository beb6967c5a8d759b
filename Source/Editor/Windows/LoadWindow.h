// LoadWindow ("Load"): picks a level file, from the list of the levels folder (autosaves left out) or typed,
// and loads it for editing.
#pragma once

#include "Editor/Windows/LevelFileWindow.h"

class LoadWindow : public LevelFileWindow {
public:
    LoadWindow();
    void display_window() override;
};
