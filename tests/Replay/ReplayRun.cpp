#include "ReplayRun.h"

#include "PlaythroughBot.h"
#include "StateDump.h"

#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Graphics/Graphics.h"
#include "Graphics/Window.h"
#include "Input/InputLogger.h"

#include <GL/glew.h>

namespace {

constexpr int MENU_DELAY = 8;     // frames after a menu first shows: drawn, and before the next click
constexpr int LEVEL_DELAY = 25;   // frames after a game level first shows: its HUD is there, the player landed
constexpr int END_FRAMES = 120;   // frames the end level runs before the run stops
constexpr int FRAME_LIMIT = 60 * 60 * 6;

bool showing(const Space& space, const std::string& level) {
    return space.get_level_mgr()->get_current_level() == level && !space.get_level_mgr()->is_pending();
}

// The picture's name and its delay for a level, or an empty name for a level that gets none.
std::pair<std::string, int> picture_of(const std::string& level, bool inGameSpace) {
    if (level == "MainMenu") {
        return {"menu", MENU_DELAY};
    }
    if (level == "PauseLevel") {
        return {"pause", MENU_DELAY};
    }
    if (level == "new_end_level" || level == "VellicorLogo" || level.empty()) {
        return {"", 0};
    }
    return {level, inGameSpace ? LEVEL_DELAY : MENU_DELAY};
}

} // namespace

ReplayRun::ReplayRun(Engine& engine, Mode mode, std::filesystem::path macro)
    : m_engine(engine), m_mode(mode), m_macro(std::move(macro)) {}

ReplayRun::~ReplayRun() = default;

double ReplayRun::frame() {
    ++m_frame;
    _note_levels();
    if (m_firstShown.count("MainMenu") && m_firstShown.at("MainMenu") == m_frame) {
        _start_macro();
    }
    if (m_endFrame == 0 && showing(m_engine.m_gameSpace, "new_end_level")) {
        m_endFrame = m_frame;
    }
    read_player_health(m_engine, m_lastHealth);
    // The main target still holds the frame drawn last.
    for (const Space* space : {&m_engine.m_gameSpace, &m_engine.m_pauseSpace}) {
        for (const auto& [level, first] : m_firstShown) {
            const auto [name, delay] = picture_of(level, space == &m_engine.m_gameSpace);
            if (!name.empty() && m_frame == first + delay && showing(*space, level)) {
                _capture(name);
            }
        }
    }
    if ((m_endFrame > 0 && m_frame == m_endFrame + END_FRAMES) || m_frame >= FRAME_LIMIT) {
        _capture("end");
        m_states += "player health last seen " + std::to_string(m_lastHealth) + "\n";
        if (m_mode == Mode::RECORD) {
            InputLogger::get_instance().on_disable();
        }
        m_engine.quit();
    }
    if (m_bot) {
        m_bot->step();
    }
    return now();
}

void ReplayRun::_note_levels() {
    for (const Space* space : {&m_engine.m_gameSpace, &m_engine.m_pauseSpace}) {
        const std::string& level = space->get_level_mgr()->get_current_level();
        if (showing(*space, level) && !level.empty()) {
            m_firstShown.emplace(level, m_frame);
        }
    }
}

// The logger's timer restarts with the main menu, so the macro's first delay counts from there in both modes.
void ReplayRun::_start_macro() {
    InputLogger& logger = InputLogger::get_instance();
    const auto clock = [this] { return now(); };
    if (m_mode == Mode::PLAY) {
        logger.set_up(logger.get_macro_path(), clock);
        logger.start_playback(m_macro.string());
        return;
    }
    logger.set_up(m_macro.string(), clock);
    logger.on_enable();
    m_bot = std::make_unique<PlaythroughBot>(m_engine);
}

void ReplayRun::_capture(const std::string& name) {
    m_states += "== " + name + " at frame " + std::to_string(m_frame) + "\n" + dump_state(m_engine);
    const int width = Window::get_instance().get_width();
    const int height = Window::get_instance().get_height();
    std::vector<std::uint8_t>& pixels = m_pictures[name];
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Graphics::get_instance().get_main_framebuffer().get_id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
