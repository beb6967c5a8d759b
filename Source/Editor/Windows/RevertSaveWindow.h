// RevertSaveWindow ("RevertSave", File > "Revert To Save"): picks the current level's own file or one of its
// three autosaves ("AutoSave #1" the oldest, "#3" the newest) and loads it for editing.
#pragma once

#include "Editor/Windows/LevelFileWindow.h"

class RevertSaveWindow : public LevelFileWindow {
public:
    RevertSaveWindow();
    void display_window() override;
};
