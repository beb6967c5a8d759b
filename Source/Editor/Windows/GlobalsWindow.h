// GlobalsWindow ("Globals"): the game space's time scale and physics values, each typed and recorded as one
// undoable entry when its field is left or Enter is pressed.
// Only finite numbers are taken: a typed value that reads as infinity or NaN is refused and the value kept.
#pragma once

#include "Editor/Windows/EditorWindow.h"

class Space;

class GlobalsWindow : public EditorWindow {
public:
    GlobalsWindow(glm::vec2 position, glm::vec2 size);
    void display_window() override;
};

// The setters behind the fields; each stores the value and answers true.
bool set_space_time_scale(Space* space, float value);
bool set_space_terminal_velocity(Space* space, float value);
bool set_space_gravity(Space* space, float value);
bool set_space_friction(Space* space, float value);
bool set_space_air_density(Space* space, float value);
bool set_space_drag(Space* space, float value);
bool set_space_drag_coefficient(Space* space, float value);
