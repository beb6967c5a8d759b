/*
 * Draws the game space's time and physics values from one constant table, each row tying a label
 * and an undo name to a member of Space and the setter that writes it. On each draw the window
 * hands every row to typed_number_property together with the game space. A further value takes a
 * setter, its declaration in the header and a row here; the row order is the order on screen.
 */
#include "Editor/Windows/GlobalsWindow.h"

#include "Core/EngineState.h"
#include "Editor/Panels/PropertyFields.h"

// The comma expression stores first and then yields true, so a setter accepts whatever float it
// gets, zero and negatives included. The space must not be null.
bool set_space_time_scale(Space* space, float value) { return (space->m_timeScale = value, true); }
bool set_space_terminal_velocity(Space* space, float value) { return (space->m_terminalVelocity = value, true); }
bool set_space_gravity(Space* space, float value) { return (space->m_gravity = value, true); }
bool set_space_friction(Space* space, float value) { return (space->m_friction = value, true); }
bool set_space_air_density(Space* space, float value) { return (space->m_airDensity = value, true); }
bool set_space_drag(Space* space, float value) { return (space->m_drag = value, true); }
bool set_space_drag_coefficient(Space* space, float value) { return (space->m_dragCoefficient = value, true); }

namespace {

struct GlobalField {
    const char* m_label;
    const char* m_undoName;
    bool (*m_setter)(Space*, float);
    // A pointer to member holds no object, so the table can be constant; the space is supplied
    // only when the row is drawn.
    float Space::*m_value;
};

const GlobalField FIELDS[] = {
    {"TimeScale", "Set TimeScale", set_space_time_scale, &Space::m_timeScale},
    {"Terminal Velocity", "Set Terminal Velocity", set_space_terminal_velocity, &Space::m_terminalVelocity},
    {"Gravity", "Set Gravity", set_space_gravity, &Space::m_gravity},
    {"Friction", "Set Friction", set_space_friction, &Space::m_friction},
    {"Air Density", "Set Air Density", set_space_air_density, &Space::m_airDensity},
    {"Drag", "Set Drag", set_space_drag, &Space::m_drag},
    {"Drag Coefficient", "Set Drag Coefficient", set_space_drag_coefficient, &Space::m_dragCoefficient},
};

} // namespace

GlobalsWindow::GlobalsWindow(glm::vec2 position, glm::vec2 size)
    : EditorWindow(position, size, "", nullptr, false, true) {}

void GlobalsWindow::display_window() {
    Space& game = EngineState::get_instance().m_gameSpace;
    for (const GlobalField& field : FIELDS) {
        typed_number_property<Space, float, false>(field.m_label, field.m_undoName, &game, field.m_value,
                                                   field.m_setter, "%.3f");
    }
}
