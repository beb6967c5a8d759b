// The editor's main menu bar, its keyboard shortcuts and the autosave countdown: three steps of the editor's
// frame while it is shown. Menu items and shortcuts call the same editor operations; the shortcut texts in
// the menus are labels only.
#include "Editor/LevelEditor.h"

#include "Core/ComponentRegistry.h"
#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Tools/EditorTool.h"
#include "Editor/Windows/EditorWindow.h"
#include "Graphics/Graphics.h"
#include "Graphics/PostProcessSettings.h"
#include "Graphics/Tilemap.h"
#include "Graphics/Window.h"
#include "Input/InputMgr.h"
#include "Physics/PhysicsDebugDraw.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float AUTOSAVE_INTERVAL = 300.0f;   // seconds
constexpr char ENGINE_VERSION[] = "0.1.0";
constexpr float QUESTION_WIDTH = 360.0f;   // pixels: the "Unsaved Edits" window's text

// Outlives the frame because InputText edits it in place and apply_to_matching reads it when
// "Apply" is clicked.
std::string s_copyFilter;   // GameObject > "Copy Components" > "Object Name Contains"

// The space whose objects and level the code below works on; "Clear Objects" goes to EngineState
// itself because it empties the HUD and pause spaces as well.
Space& game_space() { return EngineState::get_instance().m_gameSpace; }

// Dear ImGui wants EndMenu only after a BeginMenu that returned true, so a closed menu returns at
// once; the other menus here follow the same pattern. An item returns true in the frame it is
// clicked, which is when its operation runs.
void draw_file_menu(LevelEditor& editor) {
    if (!ImGui::BeginMenu("File")) {
        return;
    }
    if (ImGui::MenuItem("New")) {
        // The action may be stored in the editor's prompt and run in a later frame, after this
        // function has returned. It therefore captures the editor, which owns the prompt, and no
        // local of this function.
        editor.discard_edits_then("The level has unsaved edits. Start a new level and lose them?",
                                  [&editor] { editor.new_level(); });
    }
    if (ImGui::MenuItem("Load", "CTRL + O")) {
        editor.open_window("Load");
    }
    // Never while a level runs: the running copies must not be saved over the level.
    if (ImGui::MenuItem("Save", "CTRL + S") && !g_levelRunning) {
        editor.save_or_ask();
    }
    // MenuItem stands first in the condition so that the entry is drawn while a level runs too and
    // only its click is ignored. With the flag tested first the entry would vanish from the menu.
    if (ImGui::MenuItem("Save As", "CTRL + LSHIFT + S") && !g_levelRunning) {
        editor.open_window("Save");
    }
    if (ImGui::MenuItem("Revert To Save")) {
        editor.open_window("RevertSave");
    }
    // Writes the flag directly; _count_down_autosave reads it each time it is called, so unticking
    // halts the countdown where it stands.
    ImGui::Checkbox("Auto Save", &g_autoSave);
    ImGui::EndMenu();
}

void draw_edit_menu(LevelEditor& editor) {
    if (!ImGui::BeginMenu("Edit")) {
        return;
    }
    CommandHistory& history = CommandHistory::get_instance();
    if (ImGui::MenuItem("Undo", "CTRL + Z")) {
        history.undo();
    }
    if (ImGui::MenuItem("Redo", "CTRL + Y")) {
        history.redo();
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Deselect All", "SHIFT + D")) {
        editor.clear_selection();
    }
    ImGui::Separator();
    // The checkbox needs a bool it can write to, so it edits a copy, and the setter runs only in
    // the frame of a click.
    bool snapping = editor.is_snapping();
    if (ImGui::Checkbox("Snapping", &snapping)) {
        editor.set_snapping(snapping);
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Cut Object", "CTRL + X")) {
        editor.cut_object();
    }
    if (ImGui::MenuItem("Copy Object", "CTRL + C")) {
        editor.copy_object();
    }
    if (ImGui::MenuItem("Paste Object", "CTRL + V")) {
        editor.paste_object();
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Duplicate Object", "CTRL + D")) {
        editor.duplicate_object();
    }
    if (ImGui::MenuItem("Delete Object", "Delete")) {
        editor.delete_object();
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Run Level", "F5")) {
        editor.run_level();
    }
    if (ImGui::MenuItem("Stop Level", "F6")) {
        editor.stop_level();
    }
    ImGui::EndMenu();
}

// Every object of the game space but the clipboard's namesakes whose name holds the filter, each one entry.
void apply_to_matching(LevelEditor& editor) {
    const std::shared_ptr<Object>& clipboard = editor.get_clipboard();
    // With no object on the clipboard there is nothing to apply, and its name could not be
    // compared below.
    if (!clipboard) {
        return;
    }
    // Held: a replaced Transform may re-sort the list.
    const ObjectMgr::ObjectList objects = game_space().get_object_mgr()->get_objects();
    for (const std::shared_ptr<Object>& object : objects) {
        const std::string& name = object->get_name();
        // The search is case-sensitive, and an empty filter is found in every name. With "Crate"
        // on the clipboard and the filter "Cra", "Crate2" is taken, while "Crate" and "crate3" are
        // not.
        if (name != clipboard->get_name() && name.find(s_copyFilter) != std::string::npos) {
            editor.apply_components(g_copyComponentsSelection, object);
        }
    }
}

void draw_game_object_menu(LevelEditor& editor) {
    if (!ImGui::BeginMenu("GameObject")) {
        return;
    }
    if (ImGui::MenuItem("Create Object", "CTRL + N")) {
        editor.create_object("");
    }
    if (ImGui::BeginMenu("Copy Components")) {
        ImGui::InputText("Object Name Contains", &s_copyFilter);
        if (ImGui::BeginMenu("Components")) {
            for (const auto& [name, prototype] : get_component_registry()) {
                // The ticks are kept by component type id in one global, shared by "Apply", "Apply
                // To Selected" and the Ctrl+Shift+V shortcut, so a choice made here governs all
                // three.
                ImGui::Checkbox(name.c_str(), &g_copyComponentsSelection[prototype->get_type_id()]);
            }
            ImGui::EndMenu();
        }
        if (ImGui::MenuItem("Apply")) {
            apply_to_matching(editor);
        }
        if (ImGui::MenuItem("Apply To Selected", "CTRL + SHIFT + V")) {
            // Goes to the selected object alone; neither the name filter nor the namesake rule of
            // apply_to_matching is used.
            editor.apply_components(g_copyComponentsSelection, editor.get_selection());
        }
        ImGui::EndMenu();
    }
    ImGui::EndMenu();
}

void draw_window_menu(LevelEditor& editor) {
    if (!ImGui::BeginMenu("Window")) {
        return;
    }
    for (const auto& [name, window] : editor.get_windows()) {
        // The order of the tests matters: a null entry must not be dereferenced, and MenuItem
        // draws as a side effect, so an unlisted window has to be ruled out before it.
        if (window && window->is_listed() && ImGui::MenuItem(name.c_str(), window->get_shortcut().c_str())) {
            editor.open_window(name);
        }
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Reset")) {
        // Only raises a flag; no window is moved at this point.
        g_resetWindowLayout = true;
    }
    ImGui::EndMenu();
}

void draw_tools_menu(LevelEditor& editor) {
    if (!ImGui::BeginMenu("Tools")) {
        return;
    }
    // The click is remembered and acted on after the loop, so activate_tool does not run while the
    // tool map is being walked and all the boxes of this frame show the state from before the
    // click.
    std::string clicked;
    for (const auto& [name, tool] : editor.get_tools()) {
        bool active = tool->is_active();
        if (ImGui::Checkbox(name.c_str(), &active)) {
            clicked = name;
        }
    }
    // Clicking the active tool leaves it active.
    if (!clicked.empty()) {
        editor.activate_tool(clicked);
    }
    ImGui::EndMenu();
}

// A switchable pass of the renderer's effect list; unticked and unchangeable while it is not registered.
void effect_checkbox(const char* label, int index) {
    std::vector<PostEffect>& effects = Graphics::get_instance().get_post_effects();
    // An index below zero or past the end counts as not registered. With 4 effects, 0 to 3 are
    // listed, while -1 and 4 are not.
    const bool listed = index >= 0 && static_cast<size_t>(index) < effects.size();
    // The short circuit keeps an unlisted index from ever reaching the vector.
    bool enabled = listed && effects[static_cast<size_t>(index)].m_enabled;
    // Checkbox is called first so that the box is drawn even when the pass is not listed; a click
    // then changes only the local copy, which is dropped.
    if (ImGui::Checkbox(label, &enabled) && listed) {
        effects[static_cast<size_t>(index)].m_enabled = enabled;
    }
}

// Tile maps made with the old tile sheet: its cells moved when the sheet grew to 10 rows. Not undoable.
void apply_tilemap_fix() {
    // Walks a copy of the object list, as apply_to_matching does.
    const ObjectMgr::ObjectList objects = game_space().get_object_mgr()->get_objects();
    for (const std::shared_ptr<Object>& object : objects) {
        Tilemap* map = object->get_component<Tilemap>();
        if (!map || map->get_texture_name().find("New_Game_Tiles.png") == std::string::npos) {
            continue;
        }
        const glm::ivec2 sheet = map->get_sheet_size();
        const glm::ivec2 size = map->get_size();
        // Counted in 64 bits so that the product cannot overflow an int and compares cleanly with
        // an unsigned tile id. It is the size of the sheet as it was before the change below.
        const long long cells = static_cast<long long>(sheet.x) * sheet.y;
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const std::uint32_t t = map->get_tile_texid(x, y);
                // Ids 0 to 5 keep their place, and an id outside the old sheet names no cell that
                // could have moved.
                if (static_cast<long long>(t) >= cells || t <= 5) {
                    continue;
                }
                // Ids from 6 to 39 move by 8 and later ones by 16: 6 becomes 14, 39 becomes 47, 40
                // becomes 56. On a sheet of 8 by 8 cells the last id, 63, becomes 79, the last
                // cell of 8 by 10.
                map->set_tile_texid(x, y, t >= 40 ? t + 16 : t + 8);
            }
        }
        // The number of columns stays. The row count is set even when none of the map's tiles had
        // to move.
        map->set_sheet_size({sheet.x, 10});
    }
}

void draw_debug_menu() {
    if (!ImGui::BeginMenu("Debug")) {
        return;
    }
    if (ImGui::BeginMenu("Draw")) {
        // These boxes write straight to the global draw flags, so no further call is needed here
        // when one is toggled.
        ImGui::Checkbox("Quad Tree", &g_drawQuadTree);
        ImGui::Checkbox("Collider", &g_drawColliders);
        ImGui::Checkbox("Velocity", &g_drawVelocity);
        ImGui::Checkbox("Ray Cast", &g_drawRayCasts);
        ImGui::Checkbox("Lighting", &g_drawLighting);
        ImGui::EndMenu();
    }
    EngineState& engine = EngineState::get_instance();
    if (ImGui::MenuItem("Clear Objects")) {
        // Disabling every component takes the colliders out of their space's collision list too.
        for (Space* space : {&engine.m_gameSpace, &engine.m_hudSpace, &engine.m_pauseSpace}) {
            space->get_object_mgr()->clear();
        }
    }
    Graphics& graphics = Graphics::get_instance();
    // Clicking a Button leaves the menu open, where a MenuItem would close it, so the shaders can
    // be loaded again and again while colours are tuned.
    if (ImGui::Button("Re-compile Shaders")) {
        graphics.load_shaders();
    }
    PostProcessSettings& settings = get_post_process_settings();
    // ColorEdit4 writes four floats from the given address on, so the colour must keep its four
    // components next to each other; ColorEdit3 below needs three.
    ImGui::ColorEdit4("Re-color Shader Color", &settings.m_shaderColor[0]);
    glm::vec3 background = graphics.get_background_color();
    if (ImGui::ColorEdit3("Background Color", &background[0])) {
        graphics.set_background_color(background);
    }
    ImGui::ColorEdit4("Glow Color", &settings.m_glowColor[0]);
    effect_checkbox("Enable Godrays", settings.m_godrayEffect);
    effect_checkbox("Enable Lighting", settings.m_lightingEffect);
    // Edited as a copy so that a negative entry never reaches the global: stepping down from 0
    // gives -1, which is dropped, and the next frame shows 0 again. The buttons step by 1, or by
    // 100 with Ctrl held.
    int blurLevel = g_blurLevel;
    if (ImGui::InputInt("Blur Level", &blurLevel, 1, 100) && blurLevel >= 0) {
        g_blurLevel = blurLevel;
    }
    if (ImGui::Button("Apply Tilemap Fix")) {
        apply_tilemap_fix();
    }
    ImGui::EndMenu();
}

// An autosave's name shows as its level's: the last two characters go when "_1", "_2" or "_3" occur anywhere.
std::string level_label(const std::string& name) {
    for (const char* suffix : {"_1", "_2", "_3"}) {
        if (name.find(suffix) != std::string::npos) {
            // A suffix that was found guarantees at least two characters, so the subtraction
            // cannot wrap. "Cave_2" becomes "Cave".
            return name.substr(0, name.size() - 2);
        }
    }
    return name;
}

// The frames of the last second of wall time: neither the clamp of a slow frame nor the game's time scale
// reaches it. Until a second has passed it shows "inf".
void draw_frame_rate() {
    // The counters live across calls and advance only when the menu bar is drawn, so frames
    // without the bar count neither as frames nor as time.
    static float s_elapsed = 0.0f;   // seconds
    static int s_frames = 0;
    static float s_rate = std::numeric_limits<float>::infinity();
    s_elapsed += EngineState::get_instance().m_wallFrameTime;
    ++s_frames;
    if (s_elapsed >= 1.0f) {
        // Divides by the time really gathered, not by one second: 60 frames in 1.2 seconds show as
        // 50.00. The branch guarantees a divisor of at least 1.
        s_rate = static_cast<float>(s_frames) / s_elapsed;
        s_elapsed = 0.0f;
        s_frames = 0;
    }
    ImGui::Text("FPS: %.2f", s_rate);
}

void draw_bar_texts() {
    draw_frame_rate();
    // A "*" after the name: edits that no save holds yet.
    const std::string level = "Level: " + level_label(game_space().get_level_mgr()->get_current_level()) +
                              (CommandHistory::get_instance().has_unsaved_edits() ? "*" : "");
    const std::string version = std::string("   Engine Version: ") + ENGINE_VERSION;
    // Both texts plus 10 pixels of room. The line starts this far left of the bar's right edge and
    // is measured anew each time, since the level's name and the "*" change its length.
    const float width = ImGui::CalcTextSize(level.c_str()).x + ImGui::CalcTextSize(version.c_str()).x + 10.0f;
    ImGui::SameLine();
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - width);
    // Drawn unformatted because a level's name may hold a "%", which ImGui::Text would take for a
    // format.
    ImGui::TextUnformatted(level.c_str());
    ImGui::SameLine();
    ImGui::TextUnformatted(version.c_str());
}

// Which modifiers a shortcut asks for.
enum class Modifiers { ANY, CTRL_SHIFT, CTRL_ONLY, SHIFT_ONLY };

// One row of the table below. The effect is a plain function pointer, so the lambdas can capture
// nothing and are handed the editor as an argument.
struct Shortcut {
    int m_key;
    Modifiers m_modifiers;
    void (*m_effect)(LevelEditor&);
};

// Tested in this order while no level runs.
const Shortcut EDITING_SHORTCUTS[] = {
    {GLFW_KEY_ESCAPE, Modifiers::ANY, [](LevelEditor& e) { e.clear_selection(); }},
    {GLFW_KEY_V, Modifiers::CTRL_SHIFT,
     [](LevelEditor& e) { e.apply_components(g_copyComponentsSelection, e.get_selection()); }},
    {GLFW_KEY_S, Modifiers::CTRL_SHIFT, [](LevelEditor& e) { e.open_window("Save"); }},
    {GLFW_KEY_Z, Modifiers::CTRL_SHIFT, [](LevelEditor&) { CommandHistory::get_instance().redo(); }},
    {GLFW_KEY_N, Modifiers::CTRL_ONLY, [](LevelEditor& e) { e.create_object(""); }},
    {GLFW_KEY_D, Modifiers::CTRL_ONLY, [](LevelEditor& e) { e.duplicate_object(); }},
    {GLFW_KEY_C, Modifiers::CTRL_ONLY, [](LevelEditor& e) { e.copy_object(); }},
    {GLFW_KEY_X, Modifiers::CTRL_ONLY, [](LevelEditor& e) { e.cut_object(); }},
    {GLFW_KEY_V, Modifiers::CTRL_ONLY, [](LevelEditor& e) { e.paste_object(); }},
    {GLFW_KEY_O, Modifiers::CTRL_ONLY, [](LevelEditor& e) { e.open_window("Load"); }},
    {GLFW_KEY_S, Modifiers::CTRL_ONLY, [](LevelEditor& e) { e.save_or_ask(); }},
    {GLFW_KEY_Z, Modifiers::CTRL_ONLY, [](LevelEditor&) { CommandHistory::get_instance().undo(); }},
    {GLFW_KEY_Y, Modifiers::CTRL_ONLY, [](LevelEditor&) { CommandHistory::get_instance().redo(); }},
    {GLFW_KEY_D, Modifiers::SHIFT_ONLY, [](LevelEditor& e) { e.clear_selection(); }},
    {GLFW_KEY_DELETE, Modifiers::ANY, [](LevelEditor& e) { e.delete_object(); }},
};

// The three exact cases exclude one another, which lets one key serve several rows: Ctrl+Shift+Z
// matches the redo row but not the undo row, which wants Ctrl without Shift. ANY ignores both
// keys, so Delete works with either held.
bool modifiers_match(Modifiers wanted, bool ctrl, bool shift) {
    switch (wanted) {
    case Modifiers::ANY:
        return true;
    case Modifiers::CTRL_SHIFT:
        return ctrl && shift;
    case Modifiers::CTRL_ONLY:
        return ctrl && !shift;
    case Modifiers::SHIFT_ONLY:
        return shift && !ctrl;
    }
    return false;
}

} // namespace

// EndMainMenuBar may be called only when BeginMainMenuBar returned true, hence the early return.
// The free cursor hides the whole bar, and the F8 key, which does not depend on the bar, brings it
// back.
void LevelEditor::_draw_main_menu() {
    if (g_freeCursor || !ImGui::BeginMainMenuBar()) {
        return;
    }
    draw_file_menu(*this);
    draw_edit_menu(*this);
    draw_game_object_menu(*this);
    draw_window_menu(*this);
    draw_tools_menu(*this);
    draw_debug_menu();
    ImGui::Separator();
    draw_bar_texts();
    ImGui::EndMainMenuBar();
}

// Asks nothing itself: a caller that must protect unsaved edits goes through discard_edits_then,
// as File > "New" does. The history is marked saved last, once the objects and the level's name
// are gone.
void LevelEditor::new_level() {
    game_space().get_object_mgr()->clear();
    game_space().get_level_mgr()->forget_level();
    CommandHistory::get_instance().mark_saved();
}

// Runs the action before returning when nothing would be lost; otherwise it hands the action to
// the prompt and returns with the action still waiting. Callers must not rely on it having run,
// and whatever it captures must outlive the call.
void LevelEditor::discard_edits_then(const std::string& question, std::function<void()> action) {
    if (!CommandHistory::get_instance().has_unsaved_edits()) {
        action();
        return;
    }
    m_discardPrompt.ask(question, "Lose Edits", std::move(action));
}

// Shows the question that discard_edits_then left in the prompt. The prompt's own state decides
// whether the popup exists, so this has to be called in every frame in which a question may stand.
void LevelEditor::_draw_discard_prompt() {
    constexpr const char* TITLE = "Unsaved Edits";
    if (!m_discardPrompt.is_asking()) {
        return;
    }
    // Opened only when it is not open yet, and opened again if it was closed with the question
    // still unanswered. OpenPopup and BeginPopupModal derive the popup's id from the current
    // window, so both belong here and not inside a menu item.
    if (!ImGui::IsPopupOpen(TITLE)) {
        ImGui::OpenPopup(TITLE);
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot of one half puts the window's middle on the display's middle: 960, 540 on a
    // display of 1920 by 1080. It applies only when the window appears, so it can be dragged
    // afterwards.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(TITLE, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        m_discardPrompt.draw(QUESTION_WIDTH);
        // The answer may have come during the draw call just above. The popup must be closed
        // between its Begin and End, so this is checked here and not in the next frame.
        if (!m_discardPrompt.is_asking()) {
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

// Lets a console command be confirmed by entering it twice. The first "load a" is refused and
// remembered, and a second "load a" passes; a "load b" in between is refused in turn and replaces
// the remembered text. Passing clears the memory, so one confirmation covers one use.
bool LevelEditor::may_discard_edits(const std::string& command) {
    if (!CommandHistory::get_instance().has_unsaved_edits() || m_consoleRefused == command) {
        m_consoleRefused.clear();
        return true;
    }
    m_consoleRefused = command;
    LOG_WARNING("The level has unsaved edits: save them first (Ctrl+S in the editor), or enter \"", command,
                "\" again to lose them");
    return false;
}

// Shared by File > "Save" and Ctrl+S. A level without a name has no target to save to, so the Save
// window opens instead.
void LevelEditor::save_or_ask() {
    if (game_space().get_level_mgr()->get_current_level().empty()) {
        open_window("Save");
    } else {
        save_level(false, "");
    }
}

void LevelEditor::_handle_shortcuts() {
    // While a text field or another widget is in use the keys belong to it; otherwise typing a "1"
    // into a field would also switch the tool.
    if (ImGui::IsAnyItemActive()) {
        return;
    }
    const InputMgr& input = InputMgr::get_instance();
    // 1. Window keys, tools, running, the free cursor: also while a level runs.
    for (const auto& [name, window] : m_windows) {
        if (window && window->is_toggle_key_pressed()) {
            if (window->is_open()) {
                window->close();
            } else {
                window->open();
            }
        }
    }
    // The fixed keys of this step ignore the modifiers, so Ctrl+1 selects the tool as well.
    if (input.key_pressed(GLFW_KEY_1)) {
        activate_tool("Select");
    }
    if (input.key_pressed(GLFW_KEY_2)) {
        activate_tool("Tilemap");
    }
    if (input.key_pressed(GLFW_KEY_F5)) {
        run_level();
    }
    if (input.key_pressed(GLFW_KEY_F6)) {
        stop_level();
    }
    if (input.key_pressed(GLFW_KEY_F8)) {
        // The flag is flipped first, and the mouse then follows its new value: hidden while the
        // cursor is free, shown again afterwards.
        g_freeCursor = !g_freeCursor;
        if (g_freeCursor) {
            Window::get_instance().hide_mouse();
        } else {
            Window::get_instance().show_mouse();
        }
    }
    // 2. Editing keys: never while a level runs.
    if (g_levelRunning) {
        return;
    }
    // Either side's key counts. Both are read once, so all the rows are tested against the same
    // state.
    const bool ctrl = input.key_down(GLFW_KEY_LEFT_CONTROL) || input.key_down(GLFW_KEY_RIGHT_CONTROL);
    const bool shift = input.key_down(GLFW_KEY_LEFT_SHIFT) || input.key_down(GLFW_KEY_RIGHT_SHIFT);
    // The loop does not stop at a match: keys pressed in the same frame each take effect, in table
    // order. Escape and Delete together clear the selection before delete_object runs.
    for (const Shortcut& shortcut : EDITING_SHORTCUTS) {
        if (input.key_pressed(shortcut.m_key) && modifiers_match(shortcut.m_modifiers, ctrl, shift)) {
            shortcut.m_effect(*this);
        }
    }
}

// Returning early leaves the remaining time untouched, so a countdown stopped at 120 seconds goes
// on from 120 when the level ends or autosave is ticked again.
void LevelEditor::_count_down_autosave(float dt) {
    if (!g_autoSave || g_levelRunning) {
        return;
    }
    g_autoSaveCountdown -= dt;
    if (g_autoSaveCountdown <= 0.0f) {
        // Restarts from the full interval and drops the overshoot: with 0.01 seconds left and a
        // frame of 0.016 the next save is again 300 seconds away. One long frame thus causes one
        // save, not several.
        g_autoSaveCountdown = AUTOSAVE_INTERVAL;
        save_level(true, "");
    }
}
