// ImGuiBackend: Dear ImGui's GLFW and OpenGL 3 back ends, the editor's only contact with the window and the
// GPU. Kept apart from the editor's logic so that windows and operations run in tests inside a frame with no
// back end. Main thread only; started once by LevelEditor::init when there is a window.
//
// The window's input callbacks are our own: each passes the event on to the callback installed before (the
// input manager's) and then to an ImGuiInput, which Dear ImGui reads at the frame's start. Macro playback calls
// the same callbacks, so it reaches Dear ImGui as the player's input does.
#pragma once

#include "Editor/ImGuiInput.h"

struct GLFWwindow;
struct ImDrawData;

class ImGuiBackend {
public:
    // The GLFW back end on `window` with our callbacks, and the OpenGL 3 back end with the shader version line
    // "#version 130".
    static void init(GLFWwindow* window);
    static bool is_running() { return s_running; }
    // Both back ends' frame start, then the input since the last frame; nothing before init.
    static void new_frame();
    static void render(ImDrawData* data);

private:
    static void _install_callbacks(GLFWwindow* window);

    static inline bool s_running = false;
    static inline GLFWwindow* s_window = nullptr;
    static inline ImGuiInput s_input;
};
