#include "Menus/MenuNavigation.h"

#include "Core/Space.h"

namespace {

// Every space's update resets the navigation: the selection after a level load, the handled flag before the
// objects update.
const bool s_spaceHooks = (Space::set_update_hooks({[] { g_selectedButtonId = 0; },
                                                    [] { g_buttonNavigationHandled = false; }}),
                           true);

} // namespace
