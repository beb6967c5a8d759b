// The Properties window's panels per frame: the object panel of an object with Transform, Sprite, BoxCollider,
// RigidBody and Behavior (every header open, a script of six properties) against a frame of the same widgets
// over plain values, both in a Dear ImGui frame with no back end; each reports the vertices its frame drew. The engine runs (textures load), so the
// sprite's texture is the one its name leads to, as in the editor.
#include "BenchEngine.h"
#include "Editor/Panels/PropertyPanels.h"
#include "HeadlessImGui.h"
#include "RatioReporter.h"

#include "Core/ComponentRegistry.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Physics/BoxCollider.h"
#include "Physics/RigidBody.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaEnvironment.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The panel's right edge falls at x = 1520 + 400 = 1920 and its bottom at y = 20 + 1000 = 1020.
// Both benchmarks pass the same rectangle, so layout and clipping cost the same on either side of
// the ratio.
const ImVec2 PANEL_POS(1520.0f, 20.0f);
const ImVec2 PANEL_SIZE(400.0f, 1000.0f);
// One name serves as the script's file name, the Lua table it defines and the label of its header,
// so it has to stay a valid Lua identifier.
const char* const SCRIPT = "BenchTuning";

std::shared_ptr<Object> make_object() {
    const fs::path folder = fs::temp_directory_path() / "qm-properties-bench";
    fs::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before load_script below asks for it. A file left by an earlier run is overwritten.
    std::ofstream(folder / (std::string(SCRIPT) + ".lua"))
        << SCRIPT << " = { p_MaxSpeed = 4, p_JumpHeight = 2.5, p_Lives = 3, p_Name = 'runner', p_Hurts = true,"
        << " p_CanFly = false }\n";
    // The path has no separator at its end, so one is added. This has to come before load_script,
    // which is given only the bare name.
    LuaEnvironment::set_script_folder(folder.string() + "/");
    auto object = std::make_shared<Object>("Runner");
    object->add_component<Transform>(glm::vec3(1.0f, 2.0f, 0.0f));
    object->add_component<Sprite>()->set_texture("Crate");
    object->add_component<BoxCollider>();
    object->add_component<RigidBody>();
    Behavior& behavior = *object->add_component<Behavior>();
    behavior.init();
    behavior.load_script(SCRIPT, true);
    Engine::get_instance().m_gameSpace.get_object_mgr()->add_object(false, object);
    return object;
}

// Every component header and the script's header stay open.
void open_headers(const Object& object) {
    // Dear ImGui keeps a header's open state as an int in the current window's storage, keyed by
    // the header's ID. This must therefore run inside the panel's window and before the panel is
    // drawn.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    for (const auto& [typeId, component] : object.get_components()) {
        // An ID is a hash seeded by the ID stack, so these pushes have to mirror the ones the
        // panel makes. With a different nesting the 1 lands under a key nobody reads, and the
        // header stays closed.
        ImGui::PushID(typeId);
        storage.SetInt(ImGui::GetID(get_type_name(typeId).c_str()), 1);
        ImGui::PopID();
    }
    // The script's header sits one level deeper: Behavior's type id, then 0, then the script's
    // name.
    ImGui::PushID(Behavior::static_type_id());
    ImGui::PushID(0);
    storage.SetInt(ImGui::GetID(SCRIPT), 1);
    ImGui::PopID();
    ImGui::PopID();
}

// The library may call this several times while it settles the iteration count, so each call
// builds its own object and empties the game space again at the end. Both happen outside the timed
// loop.
void BM_PropertiesFrame(benchmark::State& state) {
    const std::shared_ptr<Object> object = make_object();
    HeadlessImGui imgui;
    for (auto _ : state) {
        HeadlessImGui::frame("Properties", PANEL_POS, PANEL_SIZE, [&object] {
            open_headers(*object);
            display_properties_menu(*object);
        });
    }
    // This is the count of the last frame drawn, not a sum over the iterations. Comparing it with
    // the plain frame's count shows whether the two draw a similar amount.
    state.counters["vertices"] = ImGui::GetDrawData()->TotalVtxCount;
    Engine::get_instance().m_gameSpace.shutdown();
}

// The values the plain frame edits, one of each the panels show.
struct PlainValues {
    std::string name = "Runner";
    std::string texture = "Crate";
    float translation[3] = {1.0f, 2.0f, 0.0f};
    float scale[2] = {1.0f, 1.0f};
    float rotation = 0.0f;
    float shear[2] = {0.0f, 0.0f};
    int repeat[2] = {1, 1};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Each checkbox has its own entry: 0 to 3 for the sprite, 4 and 5 for the collider, 6 to 8 for
    // the rigid body, 9 and 10 for the script.
    bool flags[12] = {};
    int layer = 0;
    float size[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    float mass = 1.0f;
    float friction = 0.0f;
    // Jump height, lives and maximum speed in that order, with the values the bench script gives
    // them.
    double numbers[3] = {2.5, 3.0, 4.0};
    std::string text = "runner";
};

// A component's header line as the object panel draws it, open.
bool header(int id, const char* name) {
    // The id stays pushed on return, so the caller must call PopID after its block whether or not
    // the header is open. It also keeps the "X" buttons apart, as they share one label.
    ImGui::PushID(id);
    ImGui::SmallButton("X");
    ImGui::SameLine();
    return ImGui::CollapsingHeader(name, ImGuiTreeNodeFlags_DefaultOpen);
}

void plain_frame(PlainValues& v) {
    ImGui::TextUnformatted("Name:");
    ImGui::SameLine();
    ImGui::InputText("##Name", &v.name);
    ImGui::TextUnformatted("Archetype: ");
    ImGui::Button("Create Archetype");
    if (header(0, "Transform")) {
        ImGui::InputFloat3("Translation", v.translation, "%f");
        ImGui::InputFloat2("Scale", v.scale, "%f");
        ImGui::SliderFloat("Rotation", &v.rotation, -180.0f, 180.0f, "%.0f deg");
        ImGui::SliderFloat("Shear Y", &v.shear[0], -1.0f, 1.0f, "%.3f");
        ImGui::SliderFloat("Shear Scale", &v.shear[1], -1.0f, 1.0f, "%.3f");
    }
    ImGui::PopID();
    if (header(1, "Sprite")) {
        ImGui::InputText("Texture", &v.texture);
        // Without the default-open flag this header stays closed and adds a single line.
        ImGui::CollapsingHeader("Textures");
        ImGui::InputInt2("Texture Repeat", v.repeat);
        ImGui::ColorEdit4("Color", v.color);
        ImGui::Checkbox("Use Texture", &v.flags[0]);
        ImGui::SameLine();
        ImGui::Checkbox("Use Color", &v.flags[1]);
        ImGui::Checkbox("Flip X", &v.flags[2]);
        ImGui::SameLine();
        ImGui::Checkbox("Flip Y", &v.flags[3]);
    }
    ImGui::PopID();
    if (header(2, "BoxCollider")) {
        ImGui::Checkbox("Ghost", &v.flags[4]);
        ImGui::Checkbox("OneWay", &v.flags[5]);
        ImGui::InputInt("Layer", &v.layer, 1, 100);
        ImGui::InputFloat2("Size", v.size, "%.3f");
        ImGui::InputFloat2("Offset", v.offset, "%.3f");
    }
    ImGui::PopID();
    if (header(3, "RigidBody")) {
        // A step of 0 leaves out the plus and minus buttons, which the Layer field above does
        // have.
        ImGui::InputFloat("Mass", &v.mass, 0.0f, 0.0f, "%.3f");
        ImGui::Checkbox("Apply Gravity", &v.flags[6]);
        ImGui::Checkbox("Apply Air Resistance", &v.flags[7]);
        ImGui::Checkbox("Use Global Friction", &v.flags[8]);
        ImGui::InputFloat("Friction", &v.friction, 0.0f, 0.0f, "%.3f");
    }
    ImGui::PopID();
    if (header(4, "Behavior")) {
        ImGui::Indent(6.0f);
        // The id 0 does not clash with Transform's, because it is hashed on top of Behavior's 4.
        if (header(0, SCRIPT)) {
            ImGui::BeginChild("Behavior Properties", ImVec2(0.0f, 110.0f), true);
            // The part after ## goes into the ID but is not shown. The six rows follow the
            // alphabetical order of the property names.
            ImGui::Checkbox("Can Fly##p_CanFly", &v.flags[9]);
            ImGui::Checkbox("Hurts##p_Hurts", &v.flags[10]);
            ImGui::InputDouble("Jump Height##p_JumpHeight", &v.numbers[0], 0.0, 0.0, "%.6f");
            ImGui::InputDouble("Lives##p_Lives", &v.numbers[1], 0.0, 0.0, "%.6f");
            ImGui::InputDouble("Max Speed##p_MaxSpeed", &v.numbers[2], 0.0, 0.0, "%.6f");
            ImGui::InputText("Name##p_Name", &v.text);
            // EndChild has to follow BeginChild whatever that returned, so the result is not
            // tested.
            ImGui::EndChild();
        }
        ImGui::PopID();
        ImGui::CollapsingHeader("Scripts");
        ImGui::Unindent(6.0f);
    }
    ImGui::PopID();
    ImGui::CollapsingHeader("Add Component");
    ImGui::Button("Delete Object");
}

void BM_PlainWidgetsFrame(benchmark::State& state) {
    HeadlessImGui imgui;
    PlainValues values;
    for (auto _ : state) {
        HeadlessImGui::frame("Properties", PANEL_POS, PANEL_SIZE, [&values] { plain_frame(values); });
    }
    state.counters["vertices"] = ImGui::GetDrawData()->TotalVtxCount;
}

void print_ratios(const RatioReporter& reporter) {
    // These benchmarks set no repetitions, so their names carry no "/repeats" suffix here. A panel
    // frame of 300 microseconds against a plain one of 150 gives 2.0.
    print_goal("Properties frame of an object with five components against the same widgets over plain values",
               reporter.ratio("BM_PropertiesFrame", "BM_PlainWidgetsFrame"), 2.0);
}

} // namespace

BENCHMARK(BM_PropertiesFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWidgetsFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The engine has to be up before any benchmark runs, since make_object uses its game space and
    // a texture by name.
    if (!start_engine_past_loading_screen()) {
        std::fprintf(stderr, "no window: run under scripts/xvfb.sh\n");
        return 1;
    }
    // The result is kept so that the engine can shut down after the last benchmark and before the
    // exit code is returned.
    const int result = run_with_ratios(argc, argv, print_ratios);
    Engine::get_instance().shutdown();
    return result;
}
