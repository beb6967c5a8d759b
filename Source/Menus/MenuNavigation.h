// The menu buttons' shared navigation state, one for all buttons of all spaces; reset by every space update.
#pragma once

#include <glm/vec2.hpp>

inline int g_selectedButtonId = 0;             // set to 0 after every level load
inline bool g_buttonKeyboardMode = false;      // Up or Down moved the selection; the mouse has not moved since
inline bool g_buttonNavigationHandled = false; // cleared before every object update pass
inline glm::vec2 g_lastMousePosition{0.0f};    // window pixels, as the selected button last saw the cursor
