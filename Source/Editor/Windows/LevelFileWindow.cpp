/*
 * Provides the listing, picking and loading of level files that the derived windows build their
 * display_window from. Such a window first calls _close_others_and_draw_prompt and stops if a
 * question is showing, then passes its entries to _draw_list, draws the load controls and calls
 * _load_level when asked to. The picked or typed name travels between these steps in m_levelName.
 * Loading runs through _replace_level, either directly or later from the prompt's answer when
 * there are unsaved edits.
 */
#include "Editor/Windows/LevelFileWindow.h"

#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/DisplayComponents.h"
#include "Editor/LevelEditor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

namespace {

constexpr float LIST_HEIGHT = 238.0f;   // pixels

bool ends_with(const std::string& text, const std::string& end) {
    // The size test must come first: for a text shorter than the ending the unsigned subtraction
    // would wrap round to a huge offset.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// The zero position is a filler, since the window is centred. It has no key and no entry in the
// Window menu.
LevelFileWindow::LevelFileWindow(glm::vec2 size)
    : EditorWindow(glm::vec2(0.0f), size, "", nullptr, true, false) {}

void LevelFileWindow::on_open() {
    m_levelName.clear();
    m_refusal.clear();
    m_prompt.cancel();
}

bool LevelFileWindow::_draw_prompt() {
    if (!m_prompt.is_asking()) {
        return false;
    }
    m_prompt.draw();
    fit_height();
    return true;
}

// The own name must be spelled exactly as in this list; any other text would close all three
// windows, the caller's included.
bool LevelFileWindow::_close_others_and_draw_prompt(const char* ownName) {
    LevelEditor& editor = LevelEditor::get_instance();
    for (const char* name : {"Save", "Load", "RevertSave"}) {
        if (std::strcmp(name, ownName) != 0) {
            editor.close_window(name);
        }
    }
    return _draw_prompt();
}

std::vector<std::filesystem::path> LevelFileWindow::list_level_files() {
    LevelMgr::_ensure_directories();
    std::vector<std::filesystem::path> files;
    // With the error code the iterator does not throw on a failed open or step: the loop ends and
    // the files found so far are returned, possibly none.
    std::error_code error;
    for (std::filesystem::directory_iterator it(LevelMgr::get_data_folder() + "/Levels", error), end;
         !error && it != end; it.increment(error)) {
        if (ends_with(it->path().filename().string(), ".json")) {
            files.push_back(it->path());
        }
    }
    return files;
}

// The suffix is sought anywhere in the name: "cave_2.json" is an autosave, "cave_4.json" and
// "cave_12.json" are not.
bool LevelFileWindow::is_autosave_file(const std::string& fileName) {
    for (const char* suffix : {"_1.json", "_2.json", "_3.json"}) {
        if (fileName.find(suffix) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string LevelFileWindow::get_modification_text(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(file, error);
    if (error) {
        return {};
    }
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    // The text takes 24 characters, a newline and the closing null, 26 in all. strftime answers 0
    // if it does not fit, and the result is then empty.
    char text[32];
    // The conventional date text's layout, day of the month padded with a blank.
    if (!localtime_r(&seconds, &local) ||
        std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local) == 0) {
        return {};
    }
    return text;
}

// Handed to LevelMgr::load as its callback by _replace_level.
void LevelFileWindow::_on_level_loaded(LevelMgr& levels) {
    for (const std::shared_ptr<Object>& object : levels.get_space()->get_object_mgr()->get_objects()) {
        enable_display_components(*object);
    }
}

bool LevelFileWindow::_draw_list(const std::vector<ListEntry>& entries) {
    const ListEntry* clicked = nullptr;
    ImGui::BeginChild("Levels", ImVec2(0.0f, LIST_HEIGHT), false);
    // Only the rows in view read their file's time: a folder of a thousand levels costs little more than
    // listing it.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(entries.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const ListEntry& entry = entries[static_cast<size_t>(row)];
            if (ImGui::Button(entry.m_label.c_str())) {
                clicked = &entry;
            }
            const std::string time = get_modification_text(entry.m_file);
            if (!time.empty()) {
                // Starts the text its own width left of the content's right edge: with the edge at
                // 440 and a text 170 wide, at 270.
                ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - ImGui::CalcTextSize(time.c_str()).x);
                ImGui::TextUnformatted(time.c_str());
            }
        }
    }
    ImGui::EndChild();
    // Set before the caller draws the load controls, so the name field already holds the picked
    // name in the same frame.
    if (clicked) {
        m_levelName = clicked->m_value;
    }
    return clicked != nullptr;
}

bool LevelFileWindow::_draw_load_controls() {
    ImGui::Separator();
    // Button and field are both drawn before their results are combined; calling them inside the
    // || would leave the field out on the frame the button is pressed.
    const bool pressed = ImGui::Button("Load");
    ImGui::SameLine();
    const bool entered = ImGui::InputText("##LevelName", &m_levelName, ImGuiInputTextFlags_EnterReturnsTrue);
    return pressed || entered;
}

// The checks run in a fixed order: bad name, missing file, unsaved edits. The user is therefore
// not asked to give up edits for a level that is not there. An empty name counts as MISSING, not
// as REFUSED.
LevelFileWindow::LoadResult LevelFileWindow::_load_level() {
    m_refusal.clear();
    if (!m_levelName.empty() && !LevelMgr::is_plain_name(m_levelName)) {
        const std::string refusal = "Cannot load the level \"" + m_levelName + "\": a level name is a plain file name";
        LOG_ERROR(refusal);
        _show_refusal(refusal);
        return LoadResult::REFUSED;
    }
    // Keeps is_regular_file from throwing; a path whose status cannot be read counts as missing.
    std::error_code error;
    if (m_levelName.empty() ||
        !std::filesystem::is_regular_file(LevelMgr::get_level_path(m_levelName), error)) {
        return LoadResult::MISSING;
    }
    if (CommandHistory::get_instance().has_unsaved_edits()) {
        // The answer comes in a later frame, when m_levelName may have changed, so the question's
        // own copy is put back before loading. Capturing this is fine for lifetime because the
        // prompt is a member of the window.
        const std::string level = m_levelName;
        m_prompt.ask("The level has unsaved edits. Load \"" + level + "\" and lose them?", "Load And Lose Edits",
                     [this, level] {
                         m_levelName = level;
                         _replace_level();
                     });
        return LoadResult::ASKED;
    }
    _replace_level();
    return LoadResult::LOADED;
}

void LevelFileWindow::_replace_level() {
    // A running level first gives the edited objects back, so that the next stop does not throw the loaded
    // level away.
    LevelEditor& editor = LevelEditor::get_instance();
    editor.stop_level();
    Space& game = EngineState::get_instance().m_gameSpace;
    // The old objects go before the new ones are loaded, as load brings its objects into the same
    // space.
    game.get_object_mgr()->clear();
    game.get_level_mgr()->load(false, m_levelName, _on_level_loaded);
    close();
    // The recorded commands belong to the level just replaced, so none may be left to undo or
    // redo.
    CommandHistory::get_instance().clear();
}
