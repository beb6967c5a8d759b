// The menu widgets' one shared selection, for all widgets of all spaces; reset by every space update.
#pragma once

inline int g_selectedButtonId = 0;             // set to 0 after every level load
inline bool g_buttonNavigationHandled = false; // cleared before every object update pass
