// A Dear ImGui context with no back end for benchmarks that time editor frames: a 1920 x 1080 display, the
// default font atlas built, no settings file. Made current while it lives; the one current before comes back.
#pragma once

#include <imgui.h>

class HeadlessImGui {
public:
    HeadlessImGui() {
        m_previous = ImGui::GetCurrentContext();
        m_context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1920.0f, 1080.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessImGui() {
        ImGui::DestroyContext(m_context);
        ImGui::SetCurrentContext(m_previous);
    }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    // One frame holding one window `name` at `pos` of `size`, whose contents `body` draws.
    template <class Body>
    static void frame(const char* name, ImVec2 pos, ImVec2 size, const Body& body) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(pos);
        ImGui::SetNextWindowSize(size);
        ImGui::Begin(name);
        body();
        ImGui::End();
        ImGui::Render();
    }

private:
    ImGuiContext* m_context = nullptr;
    ImGuiContext* m_previous = nullptr;
};
