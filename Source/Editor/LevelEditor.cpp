/*
 * Builds the editor's windows and tools, runs its share of each frame and swaps the edited level
 * for a playable copy and back. init must come first; after that update opens a Dear ImGui frame,
 * update_frame draws the windows and feeds the mouse to the active tools and the camera, and
 * render closes the frame. Edits to objects are wrapped in commands and pushed to CommandHistory,
 * with the weakly held selection and the clipboard as their input. run_level parks the edited
 * objects in g_levelBackup, and stop_level must follow to put them back.
 */
#include "Editor/LevelEditor.h"

#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Timer.h"
#include "Core/Transform.h"
#include "Editor/Commands/AddComponentCommand.h"
#include "Editor/Commands/AddObjectCommand.h"
#include "Editor/Windows/ArchetypeWindow.h"
#include "Editor/Commands/CommandGroup.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/Commands/DeleteObjectCommand.h"
#include "Editor/DisplayComponents.h"
#include "Editor/Tools/EditorTool.h"
#include "Editor/Windows/GlobalsWindow.h"
#include "Editor/Windows/HierarchyWindow.h"
#include "Editor/Windows/HistoryWindow.h"
#include "Editor/ImGuiBackend.h"
#include "Editor/Windows/LoadWindow.h"
#include "Editor/Windows/PropertiesWindow.h"
#include "Editor/Commands/RemoveComponentCommand.h"
#include "Editor/Windows/RevertSaveWindow.h"
#include "Editor/Windows/SaveWindow.h"
#include "Editor/Tools/SelectionTool.h"
#include "Editor/Windows/TilemapSpritesheetWindow.h"
#include "Editor/Tools/TilemapTool.h"
#include "Graphics/Camera.h"
#include "Graphics/Sprite.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"
#include "Input/InputMgr.h"
#include "Scripting/LuaEnvironment.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cmath>
#include <utility>

bool g_levelRunning = false;
bool g_editorInitialized = false;
bool g_resetWindowLayout = false;
bool g_freeCursor = false;
// Between run_level and stop_level this list keeps the edited objects alive, because the game
// space's manager has been cleared of them. Emptying it during a run can lose the level being
// edited.
std::vector<std::shared_ptr<Object>> g_levelBackup;
std::map<int, bool> g_copyComponentsSelection;
bool g_drawLighting = false;
bool g_autoSave = true;
float g_autoSaveCountdown = 300.0f;
Texture* g_removeIconTexture = nullptr;

namespace {

// The step per frame is this times the frame time: 0.02 s moves the camera 1.5 units.
constexpr float CAMERA_SPEED = 75.0f;   // world units per second
constexpr float ZOOM_STEP = 0.5f;       // world units per scroll notch

ObjectMgr& game_objects() { return *EngineState::get_instance().m_gameSpace.get_object_mgr(); }

// Seconds since the last lap (or the start), starting the next one.
double lap(Timer& timer) {
    // Read before the restart, which would otherwise throw the measured time away.
    const double seconds = timer.elapsed();
    timer.restart();
    return seconds;
}

// A console line runs in the script of the object selected here.
const bool s_selectionOffered =
    (LuaEnvironment::set_selection_source([] { return LevelEditor::get_instance().get_selection(); }), true);

} // namespace

LevelEditor& LevelEditor::get_instance() {
    // Built at the first call, whichever code makes it, so static initialisers such as the one
    // above may rely on it too.
    static LevelEditor instance;
    return instance;
}

void LevelEditor::init() {
    // A second call changes nothing, so windows and tools replaced since the first one are kept.
    if (g_editorInitialized) {
        return;
    }
    // 1. Dear ImGui: the context, the dark style with square corners, the back ends when there is a window.
    if (!ImGui::GetCurrentContext()) {
        // A context that is already current is adopted rather than replaced.
        ImGui::CreateContext();
    }
    m_context = ImGui::GetCurrentContext();
    // Tells the Dear ImGui back ends to leave the mouse cursor alone; otherwise they could
    // override the cursor mode that _update_hidden saves and restores.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // This sets colours only. The square corners set below therefore survive the later switches
    // between light and dark in run_level and stop_level.
    _set_style(false);
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = style.ChildRounding = style.PopupRounding = style.FrameRounding = 0.0f;
    style.ScrollbarRounding = style.GrabRounding = 0.0f;
    ImGuiBackend::init(Window::get_instance().get_handle());
    // 2. The remove buttons' image.
    g_removeIconTexture = TextureMgr::get_instance().get_texture("X", TextureParams());
    // 3. The windows; the first three open.
    const float width = static_cast<float>(Window::get_instance().get_width());
    add_window("Properties", std::make_shared<PropertiesWindow>(glm::vec2(0.0f, 20.0f), glm::vec2(300.0f, 400.0f)));
    get_window("Properties")->open();
    // Places on the right are counted back from the window's width: at 1280 pixels this one starts
    // at x = 1080 and ends at the edge, while Archetypes starts at 880, directly to its left.
    add_window("Hierarchy",
               std::make_shared<HierarchyWindow>(glm::vec2(width - 200.0f, 20.0f), glm::vec2(200.0f, 400.0f)));
    get_window("Hierarchy")->open();
    add_window("History",
               std::make_shared<HistoryWindow>(glm::vec2(width - 200.0f, 420.0f), glm::vec2(200.0f, 400.0f)));
    get_window("History")->open();
    add_window("Globals", std::make_shared<GlobalsWindow>(glm::vec2(0.0f, 430.0f), glm::vec2(300.0f, 400.0f)));
    // The window is looked up at each push instead of being captured, so the listener stays valid
    // when "History" is replaced or removed; the cast then gives an empty pointer and nothing
    // scrolls.
    CommandHistory::get_instance().set_push_listener([] {
        if (const auto history = std::dynamic_pointer_cast<HistoryWindow>(get_instance().get_window("History"))) {
            history->scroll_to_bottom();
        }
    });
    add_window("Archetypes",
               std::make_shared<ArchetypeWindow>(glm::vec2(width - 400.0f, 20.0f), glm::vec2(200.0f, 400.0f)));
    add_window("Save", std::make_shared<SaveWindow>());
    add_window("Load", std::make_shared<LoadWindow>());
    add_window("RevertSave", std::make_shared<RevertSaveWindow>());
    add_window("TilemapWindow",
               std::make_shared<TilemapSpritesheetWindow>(glm::vec2(0.0f, 430.0f), glm::vec2(300.0f, 400.0f)));
    // 4. The tools; "Select" is the one in use at start.
    add_tool("Select", std::make_shared<SelectionTool>(5));
    // The tool must already be in the map: indexing an unknown name would insert an empty pointer
    // and call through it.
    m_tools["Select"]->set_active(true);
    add_tool("Tilemap", std::make_shared<TilemapTool>());
    // Set last, because update does no work until windows, tools and context are all there.
    g_editorInitialized = true;
}

void LevelEditor::update() {
    if (!g_editorInitialized) {
        return;
    }
    // Something else may have made its own context current since (a tool, a test's frame).
    ImGui::SetCurrentContext(m_context);
    // A frame the engine did not draw is ended first: Dear ImGui allows no second frame start.
    if (m_frameOpen) {
        ImGui::EndFrame();
    }
    // The back ends go first: they hand Dear ImGui the display size, time and input that NewFrame
    // reads.
    ImGuiBackend::new_frame();
    ImGui::NewFrame();
    // From here the frame belongs to render, which clears the flag, or to the next update, which
    // ends the frame undrawn.
    m_frameOpen = true;
    update_frame();
}

void LevelEditor::render() {
    if (!m_frameOpen) {
        return;
    }
    m_frameOpen = false;
    ImGui::SetCurrentContext(m_context);
    ImGui::Render();
    ImGuiBackend::render(ImGui::GetDrawData());
}

void LevelEditor::update_frame() {
    // With the editor inactive, only the console can still be opened and drawn; menus, shortcuts,
    // autosave, tools and camera keys are all skipped.
    if (!m_active) {
        _update_hidden();
        return;
    }
    const float dt = get_dt();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The stored size starts at 0 x 0, so the first active frame counts as a resize and every open
    // window gets pulled inside the display.
    m_displayResized = display.x != m_displaySize.x || display.y != m_displaySize.y;
    m_displaySize = glm::vec2(display.x, display.y);
    // 1. The main menu bar, the keyboard shortcuts and the autosave countdown.
    _draw_main_menu();
    _draw_discard_prompt();
    _handle_shortcuts();
    _count_down_autosave(dt);
    // 2. The open windows, in name order.
    for (const auto& [name, window] : m_windows) {
        if (window && window->is_open()) {
            _draw_window(name, *window);
        }
    }
    // 3. Camera keys, zoom, then the tools and panning with the mouse.
    _move_camera(dt);
    const glm::vec2 mouse = InputMgr::get_instance().get_mouse_pos();
    // Without this the first frame would measure the mouse's motion from (0, 0) and hand the tools
    // a large false drag.
    if (!m_mouseSeen) {
        m_previousMouse = mouse;
        m_mouseSeen = true;
    }
    // The old position is copied out and the member moved on before any tool runs, because a tool
    // may call warp_cursor, which writes m_previousMouse itself. Storing the mouse after the loop
    // would overwrite that, and the next frame would see the warp as a motion.
    const glm::vec2 previous = m_previousMouse;
    m_previousMouse = mouse;
    for (const auto& [name, tool] : m_tools) {
        if (tool->is_active()) {
            tool->update(mouse, previous);
        }
    }
    _zoom_and_pan(mouse, previous);
    // Taken after everything has been drawn, for is_mouse_over_ui to use during the next frame.
    m_itemHoveredBefore = ImGui::IsAnyItemHovered();
    // Cleared only once the window loop is over, so a reset asked for in the menu reaches every
    // open window in this same frame.
    g_resetWindowLayout = false;
}

void LevelEditor::_draw_window(const std::string& name, EditorWindow& window) {
    bool placed = false;
    // A pending placement is used up here. Applying it each frame would pull the window back
    // whenever the user moved it.
    if (window.is_placement_pending()) {
        window.apply_placement();
        window.set_placement_pending(false);
        placed = true;
    }
    ImGui::PushID(name.c_str());
    if (g_resetWindowLayout) {
        window.apply_placement();
        placed = true;
    }
    // Begin returns false for a collapsed or fully clipped window, whose contents are then
    // skipped.
    if (ImGui::Begin(name.c_str(), window.get_open_flag())) {
        // The places were made for the display the editor started on: on a smaller one, or after the
        // display shrank, a window could lie beyond it.
        if (placed || m_displayResized || ImGui::IsWindowAppearing()) {
            EditorWindow::keep_inside_display();
        }
        window.display_window();
    }
    // Dear ImGui wants End for each Begin, whatever Begin returned, so this stays outside the
    // condition, as does the PopID that matches PushID.
    ImGui::End();
    ImGui::PopID();
}

void LevelEditor::_update_hidden() {
    const std::shared_ptr<EditorWindow> console = get_window("Console");
    if (!console) {
        return;
    }
    if (console->is_toggle_key_pressed()) {
        // The console needs the pointer; closing it gives back whatever the game had (a menu shows it).
        GLFWwindow* handle = Window::get_instance().get_handle();
        if (console->is_open()) {
            console->close();
            // The value -1 means no mode was recorded, for instance when the console was opened by
            // other means than this key; the cursor is then left as it is.
            if (handle && m_cursorModeBeforeConsole != -1) {
                glfwSetInputMode(handle, GLFW_CURSOR, m_cursorModeBeforeConsole);
            }
        } else {
            console->open();
            if (handle) {
                // The mode has to be read before show_mouse below, or closing the console would
                // restore the visible cursor instead of the game's own mode.
                m_cursorModeBeforeConsole = glfwGetInputMode(handle, GLFW_CURSOR);
            }
            Window::get_instance().show_mouse();
        }
    }
    // Checked after the toggle, so the console appears or disappears in the very frame of the key
    // press.
    if (console->is_open()) {
        _draw_window("Console", *console);
    }
}

void LevelEditor::_move_camera(float dt) {
    Camera* camera = Camera::get_current();
    // The arrow keys are left to Dear ImGui while one of its items is active, such as a text field
    // being typed in, and they do not move the camera while an object is selected.
    if (!camera || ImGui::IsAnyItemActive() || get_selection()) {
        return;
    }
    const InputMgr& input = InputMgr::get_instance();
    const float step = CAMERA_SPEED * dt;
    glm::vec3 position = camera->get_pos();
    const glm::vec3 start = position;
    if (input.key_down(GLFW_KEY_DOWN)) {
        position.y -= step;
    }
    if (input.key_down(GLFW_KEY_UP)) {
        position.y += step;
    }
    if (input.key_down(GLFW_KEY_LEFT)) {
        position.x -= step;
    }
    if (input.key_down(GLFW_KEY_RIGHT)) {
        position.x += step;
    }
    // A frame without movement does not mark the camera dirty.
    if (position != start) {
        camera->set_pos(position);
        camera->set_dirty();
    }
}

bool LevelEditor::is_mouse_over_ui() const {
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow | ImGuiHoveredFlags_AllowWhenBlockedByPopup) ||
           ImGui::IsAnyItemHovered() || m_itemHoveredBefore;
}

void LevelEditor::warp_cursor(glm::vec2 position) {
    if (GLFWwindow* window = Window::get_instance().get_handle()) {
        glfwSetCursorPos(window, position.x, position.y);
    }
    // InputMgr is told by hand, even without a window, so that get_mouse_pos, the real cursor and
    // m_previousMouse agree. If one of them lagged behind, the next frame would show a motion
    // nobody made.
    InputMgr::_cursor_pos_callback(nullptr, position.x, position.y);
    m_previousMouse = position;
}

void LevelEditor::_zoom_and_pan(glm::vec2 mouse, glm::vec2 previousMouse) {
    Camera* camera = Camera::get_current();
    if (!camera) {
        return;
    }
    const InputMgr& input = InputMgr::get_instance();
    const float scroll = static_cast<float>(input.get_scroll().y);
    if (scroll != 0.0f && !is_mouse_over_ui()) {
        glm::vec3 position = camera->get_pos();
        // Scrolling up lowers z and so moves the camera towards the z = 0 plane: two notches take
        // it from 20 to 19.
        position.z -= scroll * ZOOM_STEP;
        camera->set_pos(position);
        camera->set_dirty();
    }
    if (input.mouse_down(GLFW_MOUSE_BUTTON_RIGHT) && !is_mouse_over_ui() && !ImGui::IsAnyItemActive()) {
        // The difference is previous minus current, so the camera moves against the mouse and the
        // level follows the pointer: dragging 10 pixels right asks for the world offset of -10.
        // The y part is subtracted below because window pixels count downwards while world y grows
        // upwards.
        const glm::vec3 offset =
            camera->screen_to_world_offset(previousMouse.x - mouse.x, previousMouse.y - mouse.y, 0.0f);
        // Read again here, since the zoom above may have changed the depth in this same frame.
        glm::vec3 position = camera->get_pos();
        position.x += offset.x;
        position.y -= offset.y;
        camera->set_pos(position);
        camera->set_dirty();
    }
}

float LevelEditor::get_dt() { return EngineState::get_instance().m_hudSpace.get_scaled_dt(); }

// The singleton and the globals live until static destruction, so objects still held by then would
// be destroyed after the managers they call.
void LevelEditor::release_objects() {
    CommandHistory::get_instance().clear();
    m_clipboard.reset();
    g_levelBackup.clear();
    clear_selection();
    // The texture manager lets its textures go next.
    g_removeIconTexture = nullptr;
}

void LevelEditor::add_window(const std::string& name, std::shared_ptr<EditorWindow> window) {
    if (name == "Console") {
        // The old console must leave while the map still finds it; once its entry is overwritten
        // it may be destroyed, and the log would keep a pointer to it.
        _leave_log_sinks();
    }
    m_windows[name] = std::move(window);
    if (name == "Console") {
        // Joining looks the console up in the map, so it has to follow the assignment.
        join_log_sinks(get_console_window());
    }
}

void LevelEditor::_leave_log_sinks() const {
    if (const std::shared_ptr<ConsoleWindow> console = get_console_window().lock()) {
        leave_log_sinks(console.get());
    }
}

std::weak_ptr<ConsoleWindow> LevelEditor::get_console_window() const {
    const auto it = m_windows.find("Console");
    if (it == m_windows.end()) {
        return {};
    }
    // The cast gives an empty pointer when the entry is empty or holds another kind of window, so
    // callers need only test the result of lock.
    return std::dynamic_pointer_cast<ConsoleWindow>(it->second);
}

std::shared_ptr<EditorWindow> LevelEditor::get_window(const std::string& name) const {
    const auto it = m_windows.find(name);
    return it == m_windows.end() ? nullptr : it->second;
}

void LevelEditor::clear_windows() {
    // Done before the clear, for the same reason as in add_window.
    _leave_log_sinks();
    m_windows.clear();
}

void LevelEditor::open_window(const std::string& name) {
    if (const std::shared_ptr<EditorWindow> window = get_window(name); window && !window->is_open()) {
        window->open();
    }
}

void LevelEditor::close_window(const std::string& name) {
    if (const std::shared_ptr<EditorWindow> window = get_window(name); window && window->is_open()) {
        window->close();
    }
}

void LevelEditor::add_tool(const std::string& name, std::shared_ptr<EditorTool> tool) {
    if (tool) {
        // An empty pointer is turned into a removal below, which is why the loops over m_tools
        // call their tools without a null test. Windows have no such rule, so update_frame tests
        // them.
        m_tools[name] = std::move(tool);
    } else {
        m_tools.erase(name);
    }
}

void LevelEditor::activate_tool(const std::string& name) {
    // Tested first, because an unknown name would otherwise switch every tool off and none on.
    if (!m_tools.count(name)) {
        return;
    }
    for (const auto& [toolName, tool] : m_tools) {
        tool->set_active(toolName == name);
    }
}

void LevelEditor::select_object(bool lock, const std::shared_ptr<Object>& object) {
    m_selection = object;
    m_selectionLocked = lock;
}

void LevelEditor::clear_selection() {
    m_selection.reset();
    m_selectionLocked = false;
}

void LevelEditor::create_object(const std::string& name) {
    auto object = std::make_shared<Object>(name);
    const Camera* camera = Camera::get_current();
    // The new object goes straight ahead of the camera on the z = 0 plane: a camera at (3, 4, 20)
    // gives (3, 4, 0). Without a camera it goes to the origin.
    const glm::vec3 at = camera ? glm::vec3(camera->get_pos().x, camera->get_pos().y, 0.0f) : glm::vec3(0.0f);
    Transform* transform = object->add_component<Transform>().get();
    transform->set_world_position(at);
    transform->set_world_scale(glm::vec2(15.0f));
    transform->set_world_rotation(0.0f);
    object->add_component<Sprite>();
    CommandHistory::get_instance().push(std::make_shared<AddObjectCommand>(object, true), "Create Object");
    select_object(false, object);
}

void LevelEditor::_give_unique_name(Object& copy, const std::string& base) const {
    const ObjectMgr& objects = game_objects();
    // The copy must not be in the game space yet, or it would find itself under each new name and
    // the loop would not end. A free name is kept as it is. With "Crate" and "Crate (1)" taken, a
    // copy of "Crate" becomes "Crate (2)"; a copy of "Crate (1)" becomes "Crate (1) (1)", since
    // the number is added to the whole base.
    for (int n = 1; objects.find_by_name(copy.get_name()); ++n) {
        copy.set_name(base + " (" + std::to_string(n) + ")");
    }
}

void LevelEditor::duplicate_object() {
    const std::shared_ptr<Object> selected = get_selection();
    if (!selected || m_selectionLocked) {
        return;
    }
    const std::shared_ptr<Object> copy = selected->clone();
    // Named before the push, while the copy is still outside the game space, as _give_unique_name
    // requires.
    _give_unique_name(*copy, selected->get_name());
    CommandHistory::get_instance().push(std::make_shared<AddObjectCommand>(copy, false), "Duplicate Object");
    select_object(false, copy);
}

void LevelEditor::cut_object() {
    const std::shared_ptr<Object> selected = get_selection();
    if (!selected || m_selectionLocked) {
        return;
    }
    // The clipboard takes the object itself, not a clone; paste_object clones from it, so what the
    // delete command refers to is not altered by pasting.
    m_clipboard = selected;
    CommandHistory::get_instance().push(std::make_shared<DeleteObjectCommand>(selected, false), "Cut Object");
}

void LevelEditor::copy_object() {
    const std::shared_ptr<Object> selected = get_selection();
    if (!selected || m_selectionLocked) {
        return;
    }
    // A clone freezes the object as it is now, so later edits to the original do not reach the
    // clipboard. The level itself is unchanged, so no command is pushed.
    m_clipboard = selected->clone();
}

void LevelEditor::paste_object() {
    if (!m_clipboard) {
        return;
    }
    // Cloning once more leaves the clipboard intact, so the same object can be pasted repeatedly.
    const std::shared_ptr<Object> copy = m_clipboard->clone();
    _give_unique_name(*copy, m_clipboard->get_name());
    CommandHistory::get_instance().push(std::make_shared<AddObjectCommand>(copy, false), "Paste Object");
    const Camera* camera = Camera::get_current();
    // The copy is moved in front of the camera; lacking a Transform or a current camera, it stays
    // where the clipboard object was.
    if (Transform* transform = copy->get_component<Transform>(); transform && camera) {
        transform->set_world_position(glm::vec3(camera->get_pos().x, camera->get_pos().y, 0.0f));
    }
    select_object(false, copy);
}

void LevelEditor::delete_object() {
    const std::shared_ptr<Object> selected = get_selection();
    if (!selected || m_selectionLocked) {
        return;
    }
    CommandHistory::get_instance().push(std::make_shared<DeleteObjectCommand>(selected, false), "Delete Object");
}

void LevelEditor::apply_components(const std::map<int, bool>& selection, const std::shared_ptr<Object>& target) {
    if (!target || !m_clipboard) {
        return;
    }
    auto group = std::make_shared<CommandGroup>();
    for (const auto& [typeId, ticked] : selection) {
        // Unticked types and types the clipboard object lacks both give null and are skipped, so
        // the target keeps its own. With 2 and 7 ticked, 5 unticked, 2 and 5 on the clipboard and
        // 2 on the target, the group gets one removal and one addition, both of type 2.
        const Component* source = ticked ? m_clipboard->get_component(typeId) : nullptr;
        if (!source) {
            continue;
        }
        // Components are kept by type id, so the existing one is taken off before its replacement
        // goes on; the order in the group matters.
        if (Component* existing = target->get_component(typeId)) {
            group->add(std::make_shared<RemoveComponentCommand>(target, target->get_components().at(typeId),
                                                                existing->is_enabled()));
        }
        const std::shared_ptr<Component> copy = source->clone_shared();
        group->add(std::make_shared<AddComponentCommand>(target, copy, copy->is_enabled()));
    }
    // An empty group would leave a history entry that does nothing.
    if (!group->empty()) {
        CommandHistory::get_instance().push(group, "Apply To Object");
    }
}

void LevelEditor::_set_style(bool light) {
    // Dear ImGui's style belongs to its context, so without one there is nothing to set; a level
    // can still be run and stopped then.
    if (!ImGui::GetCurrentContext()) {
        return;
    }
    if (light) {
        ImGui::StyleColorsLight();
    } else {
        ImGui::StyleColorsDark();
    }
}

void LevelEditor::run_level() {
    // A second start during a run would add the playing copies to the backup, and the stop would
    // bring them back as edited objects.
    if (g_levelRunning) {
        return;
    }
    Timer timer;
    Space& game = EngineState::get_instance().m_gameSpace;
    ObjectMgr& objects = *game.get_object_mgr();
    // 1. The editor steps aside: nothing selected, nothing recorded.
    m_savedLevelName = game.get_level_mgr()->get_current_level();
    g_levelRunning = true;
    _set_style(true);
    CommandHistory::get_instance().set_recording(false);
    clear_selection();
    // 2. The edited objects wait, idle, in the backup.
    for (const std::shared_ptr<Object>& object : objects.get_objects()) {
        // The shared pointers must be stored before objects.clear() below, or the edited objects
        // could be destroyed with the list.
        g_levelBackup.push_back(object);
        for (const auto& [id, component] : object->get_components()) {
            component->set_enabled(false);
        }
    }
    LOG_INFO("Objects moved to level backup (", lap(timer), "s)");
    objects.clear();
    LOG_INFO("ObjectMgr cleared (", lap(timer), "s)");
    // 3. Copies play in their place; children come with their parents.
    for (const std::shared_ptr<Object>& object : g_levelBackup) {
        _clone_into_object_mgr(*object, nullptr);
    }
    LOG_INFO("Objects copied back into ObjectMgr (", lap(timer), "s)");
    // Held: an enabled script may change the list.
    const ObjectMgr::ObjectList copies = objects.get_objects();
    // A separate pass, begun only when all copies and their parent links exist, so that a script
    // waking up can already find the other objects.
    for (const std::shared_ptr<Object>& object : copies) {
        for (const auto& [id, component] : object->get_components()) {
            component->set_enabled(true);
        }
    }
    LOG_INFO("Components enabled (", lap(timer), "s)");
    // 4. The game camera back to its start depth; the editor's view comes back at the stop.
    if (Camera* camera = Camera::get_current()) {
        // Kept before the move below so that stop_level can return to it. The new depth is 1 /
        // tan(7.5 degrees), about 7.6; x and y stay.
        const glm::vec3 position = camera->get_pos();
        m_cameraBeforeRun = position;
        camera->set_pos({position.x, position.y, 1.0f / std::tan(3.14159265358979f / 24.0f)});
        camera->set_dirty();
    }
}

void LevelEditor::_clone_into_object_mgr(const Object& source, Object* parent) {
    // The backup lists parents and children side by side. For a parent A with child B, A's call
    // copies both through the recursion; when the loop then reaches B, it comes with no new parent
    // and is turned away, otherwise B would be copied twice.
    if (!parent && source.get_parent()) {
        return;
    }
    const std::shared_ptr<Object> copy = source.clone();
    game_objects().add_object(false, copy);
    copy->set_parent(parent, true);
    for (Object* child : source.get_children()) {
        // A child that belongs to no space is left out, together with everything below it.
        if (child->get_space()) {
            _clone_into_object_mgr(*child, copy.get());
        }
    }
}

void LevelEditor::stop_level() {
    if (!g_levelRunning) {
        return;
    }
    EngineState& engine = EngineState::get_instance();
    Space& game = engine.m_gameSpace;
    ObjectMgr& objects = *game.get_object_mgr();
    // 1. The editor takes over again.
    g_levelRunning = false;
    _set_style(false);
    // The run may have loaded another level, so the name noted at its start is put back; a later
    // save without a name would otherwise go to the wrong level.
    game.get_level_mgr()->set_current_level(m_savedLevelName);
    CommandHistory::get_instance().set_recording(true);
    clear_selection();
    // 2. The copies go; the edited objects come back, shown but idle.
    objects.clear();
    // Moved into a local list first, so the global backup is already empty while the objects
    // return.
    const std::vector<std::shared_ptr<Object>> backup = std::move(g_levelBackup);
    g_levelBackup.clear();
    for (const std::shared_ptr<Object>& object : backup) {
        // Parents and children are added back one by one without set_parent, since the edited
        // objects keep their links while in the backup.
        objects.add_object(false, object);
    }
    // run_level disabled every component, so objects would stay invisible without this; the
    // remaining components stay disabled until the next run.
    for (const std::shared_ptr<Object>& object : objects.get_objects()) {
        enable_display_components(*object);
    }
    // 3. Whatever the run loaded into the other spaces goes at their next update.
    for (Space* space : {&engine.m_fireflySpace, &engine.m_hudSpace, &engine.m_pauseSpace}) {
        space->get_level_mgr()->load(true, "");
    }
    // 4. The view the level was edited in, wherever the game's camera went.
    if (Camera* camera = Camera::get_current(); camera && m_cameraBeforeRun) {
        camera->set_pos(*m_cameraBeforeRun);
        camera->set_dirty();
    }
    // Emptied so that a later run without a current camera does not bring back this old view.
    m_cameraBeforeRun.reset();
    Window::get_instance().show_mouse();
    // A run may end while the game is paused, and the pause must not carry over into editing.
    game.set_paused(false);
}
