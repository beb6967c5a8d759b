// A Dear ImGui frame with no back end, for drawing editor windows and panels in headless tests: its own
// context, a 1920 x 1080 display, the default font atlas built, no settings file. The frame opened by the
// constructor (and by next_frame) is rendered by next_frame and by the destructor, so Begin/End stay
// balanced across frames.
#pragma once

#include <imgui.h>

class ImGuiFrame {
public:
    explicit ImGuiFrame(float dt = 1.0f / 60.0f) {
        m_previous = ImGui::GetCurrentContext();
        // CreateContext makes the new context current only when there is none: beside the editor's own (a
        // drawing test's engine has one) it would leave the frame on the editor's.
        m_context = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1920.0f, 1080.0f);
        io.DeltaTime = dt;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
    }
    ~ImGuiFrame() {
        ImGui::Render();
        ImGui::DestroyContext(m_context);
        ImGui::SetCurrentContext(m_previous);
    }
    ImGuiFrame(const ImGuiFrame&) = delete;
    ImGuiFrame& operator=(const ImGuiFrame&) = delete;

    // Ends this frame and opens the next one.
    void next_frame() {
        ImGui::Render();
        ImGui::NewFrame();
    }

    // The mouse at a place, with the left button down or up from the next frame on.
    static void mouse(float x, float y, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = down;
    }

    // A click at `at`: the mouse goes there, then the left button is down for a frame and up for a frame;
    // `draw` draws one frame (and opens the next).
    template <class Draw>
    static void click(ImVec2 at, const Draw& draw) {
        for (const bool down : {false, true, false}) {
            mouse(at.x, at.y, down);
            draw();
        }
    }

    // Clicks into the field at `at`, types `typed`, then clicks at `outside` to leave it; `draw` draws one frame
    // (and opens the next).
    template <class Draw>
    static void type_into(ImVec2 at, const char* typed, ImVec2 outside, const Draw& draw) {
        mouse(at.x, at.y, true);
        draw();
        mouse(at.x, at.y, false);
        draw();
        ImGui::GetIO().AddInputCharactersUTF8(typed);
        draw();
        mouse(outside.x, outside.y, true);
        draw();
        mouse(outside.x, outside.y, false);
        draw();
    }

private:
    ImGuiContext* m_context = nullptr;
    ImGuiContext* m_previous = nullptr;
};
