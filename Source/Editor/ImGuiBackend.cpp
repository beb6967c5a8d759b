/*
 * Starts the ImGui back ends at most once and ties the later calls to that start: until s_running
 * is set, new_frame and render do nothing, so callers need no check.
 */
#include "Editor/ImGuiBackend.h"

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

void ImGuiBackend::init(GLFWwindow* window) {
    if (s_running || !window) {
        return;
    }
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    s_running = true;
}

void ImGuiBackend::new_frame() {
    if (s_running) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
    }
}

void ImGuiBackend::render(ImDrawData* data) {
    if (s_running && data) {
        ImGui_ImplOpenGL3_RenderDrawData(data);
    }
}
