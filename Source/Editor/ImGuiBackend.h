// ImGuiBackend: Dear ImGui's GLFW and OpenGL 3 back ends, the editor's only contact with the window and the
// GPU. Kept apart from the editor's logic so that windows and operations run in tests inside a frame with no
// back end. Main thread only; started once by LevelEditor::init when there is a window.
#pragma once

struct GLFWwindow;
struct ImDrawData;

class ImGuiBackend {
public:
    // The GLFW back end on `window`, its callbacks passing every event on to those installed before, and the
    // OpenGL 3 back end with the shader version line "#version 130".
    static void init(GLFWwindow* window);
    static bool is_running() { return s_running; }
    // Both back ends' frame start; nothing before init.
    static void new_frame();
    static void render(ImDrawData* data);

private:
    static inline bool s_running = false;
};
