// Whether a window manager runs on the display that the window library uses (DISPLAY): one that announces
// itself as the window-manager standard asks (a supporting window on the root). Without one, a fullscreen
// window cannot be iconified, and the window library only reports an error when it tries.
#pragma once

bool window_manager_answers();
