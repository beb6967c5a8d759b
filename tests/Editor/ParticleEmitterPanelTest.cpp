// ParticleEmitter's panel in a headless Dear ImGui frame: Enter in "Emit Particles" adds a burst of the typed
// count (an unreadable count is 0) over the "Time" value; a typed setting changes nothing until its field is
// left, then is one entry under its name that leaves the emission timer alone and that undo takes back; a
// number too large to hold is refused whole.
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Panels/PropertyPanels.h"
#include "EditorFixture.h"
#include "Graphics/ParticleEmitter.h"
#include "ImGuiFrame.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Rows of 19 pixels, 4 apart, below 8 pixels of padding: the panel's rows, then the "Emitter" region's, whose
// own padding starts 8 pixels below its top.
constexpr float ROW = 23.0f;
float row_y(int row) { return 8.0f + ROW * static_cast<float>(row) + 9.5f; }
enum PanelRow { TEXTURE, TEXTURES, COLOR, SWITCHES, TIME, EMIT_PARTICLES, EMITTER, EMITTER_REGION };
float emitter_row_y(int row) { return 8.0f + ROW * static_cast<float>(EMITTER_REGION) + 8.0f + ROW * static_cast<float>(row) + 3.0f; }
constexpr int OFFSET = 0;
constexpr int RATE = 4;   // after "Offset", "Offset Variance", "Direction" and "Direction Variance"

class ParticleEmitterPanelTest : public EditorFixture {
protected:
    ParticleEmitterPanelTest() {
        m_object->add_component<Transform>();
        m_emitter = m_object->add_component<ParticleEmitter>().get();
    }

    // One frame of the panel with its "Emitter" header open.
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 700.0f));
        ImGui::Begin("Properties", nullptr, ImGuiWindowFlags_NoTitleBar);
        ImGui::GetStateStorage()->SetInt(ImGui::GetID("Emitter"), 1);
        display_properties_menu(*m_emitter);
        ImGui::End();
        m_frame.next_frame();
    }
    void click(ImVec2 at) {
        for (const bool down : {true, false}) {
            ImGuiFrame::mouse(at.x, at.y, down);
            draw();
        }
    }
    // A key pressed for one frame and let go in the next.
    void press(ImGuiKey key, int code) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[key] = code;
        io.KeysDown[code] = true;
        draw();
        io.KeysDown[code] = false;
        draw();
    }
    static void ctrl(bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = down;
        io.KeyMods = down ? ImGuiKeyModFlags_Ctrl : ImGuiKeyModFlags_None;
    }
    // Into the field at `at`, its whole text replaced by `typed` (Ctrl+A first), then Enter.
    void type_and_enter(ImVec2 at, const char* typed) {
        click(at);
        ctrl(true);
        press(ImGuiKey_A, 'A');
        ctrl(false);
        ImGui::GetIO().AddInputCharactersUTF8(typed);
        draw();
        press(ImGuiKey_Enter, 13);
    }

    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_object = std::make_shared<Object>("Chimney");
    ParticleEmitter* m_emitter = nullptr;
};

} // namespace

TEST_F(ParticleEmitterPanelTest, EnterInEmitParticlesAddsABurstOfTheTypedCountOverTheTime) {
    struct Case {
        const char* time;
        const char* count;
        int expectedCount;
        float expectedSeconds;
    };
    const std::vector<Case> cases = {{"2", "12", 12, 2.0f}, {"0", "x", 0, 0.0f}};
    for (const Case& burst : cases) {
        SCOPED_TRACE(burst.count);
        const size_t before = m_emitter->get_bursts().size();
        type_and_enter(ImVec2(60.0f, row_y(TIME)), burst.time);
        type_and_enter(ImVec2(60.0f, row_y(EMIT_PARTICLES)), burst.count);
        ASSERT_EQ(m_emitter->get_bursts().size(), before + 1);
        EXPECT_EQ(m_emitter->get_bursts().back().m_count, burst.expectedCount);
        EXPECT_EQ(m_emitter->get_bursts().back().m_duration, burst.expectedSeconds);
        // Emitting is no edit of the component.
        EXPECT_TRUE(history().get_undo_list().empty());
        click(ImVec2(390.0f, 690.0f));
    }
}

TEST_F(ParticleEmitterPanelTest, TypedSettingIsOneEntryWhenLeftAndTooLargeIsRefused) {
    struct Case {
        const char* typed;
        int row;
        float expectedRate;
        glm::vec2 expectedOffset;
        const char* expectedName;   // none: refused
    };
    const std::vector<Case> cases = {
        {"2.5", RATE, 2.5f, glm::vec2(0.0f), "Set ParticleEmitter Emit Rate"},
        {"1e39", RATE, 2.0f, glm::vec2(0.0f), nullptr},
        {"2.5", OFFSET, 2.0f, glm::vec2(2.5f, 0.0f), "Set ParticleEmitter Offset"},
        {"1e39", OFFSET, 2.0f, glm::vec2(0.0f), nullptr},
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(std::string(edit.typed) + " in row " + std::to_string(edit.row));
        m_emitter->set_rate(2.0f);
        m_emitter->m_offset = glm::vec2(0.0f);
        history().clear();
        const float timer = m_emitter->get_emit_timer();
        click(ImVec2(60.0f, emitter_row_y(edit.row)));   // the number's text is all selected
        for (const char* c = edit.typed; *c; ++c) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(*c));
            draw();
            EXPECT_EQ(m_emitter->get_rate(), 2.0f);   // nothing while typed
            EXPECT_EQ(m_emitter->m_offset, glm::vec2(0.0f));
        }
        click(ImVec2(390.0f, 690.0f));
        EXPECT_EQ(m_emitter->get_rate(), edit.expectedRate);
        EXPECT_EQ(m_emitter->m_offset, edit.expectedOffset);
        EXPECT_EQ(m_emitter->get_emit_timer(), timer);
        if (!edit.expectedName) {
            EXPECT_TRUE(history().get_undo_list().empty());
            continue;
        }
        ASSERT_EQ(history().get_undo_list().size(), 1u);
        EXPECT_EQ(history().get_undo_list().back()->m_name, edit.expectedName);
        history().undo();
        EXPECT_EQ(m_emitter->get_rate(), 2.0f);
        EXPECT_EQ(m_emitter->m_offset, glm::vec2(0.0f));
    }
}

TEST_F(ParticleEmitterPanelTest, TypedRateIsOneSetCommandThatLeavesTheTimerAlone) {
    m_emitter->set_rate(2.0f);
    const float timer = m_emitter->get_emit_timer();
    click(ImVec2(60.0f, emitter_row_y(RATE)));   // the number's text is all selected
    ImGui::GetIO().AddInputCharactersUTF8("4");
    draw();
    click(ImVec2(390.0f, 690.0f));
    EXPECT_EQ(m_emitter->get_rate(), 4.0f);
    EXPECT_EQ(m_emitter->get_emit_timer(), timer);
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set ParticleEmitter Emit Rate");
    history().undo();
    EXPECT_EQ(m_emitter->get_rate(), 2.0f);
    EXPECT_EQ(m_emitter->get_emit_timer(), timer);
}
