#include "App/Engine.h"

#include "Audio/AudioMgr.h"
#include "Core/CameraSeam.h"
#include "App/HotKeys.h"
#include "Core/Log.h"
#include "Core/ObjectMgr.h"
#include "Core/SaveFolder.h"
#include "Editor/Console/CommandParser.h"
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/LevelEditor.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/PostEffectChain.h"
#include "Graphics/SpriteText.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"
#include "Menus/Slider.h"
#include "Input/InputLogger.h"
#include "Input/InputMgr.h"
#include "Input/Keybinds.h"
#include "Platform/DocumentsFolder.h"
#include "Platform/StopSignal.h"

#include "LuaGlue/Watchdog.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr float MAX_FRAME_TIME = 0.05f;   // seconds: a slower frame slows the game instead of jumping
constexpr float MAX_FRAME_WAIT = 1.0f;    // seconds: the slowest cap, 1 frame a second
constexpr float GAME_FOV = 0.2617994f;    // 15 degrees
const std::string CURSOR_PATH = "Assets/Textures/UI_Concepts_GreenCursor_32by32.png";
const std::string DEFAULT_TEXTURE_PATH = "Assets/Textures/default.png";

// Camera 0's distance: its 15 degree frustum is exactly as tall as the normalised view at depth 0.
float game_camera_distance() { return 1.0f / std::tan(GAME_FOV / 2.0f); }

} // namespace

Engine& Engine::get_instance() {
    static Engine instance;
    return instance;
}

bool Engine::init() {
    // 1. Save folder.
    g_saveFolder = prepare_save_folder(get_documents_folder());
    // 2. Key bindings: the player's file, made from the defaults when missing.
    Keybinds::init_from_files(g_saveFolder);
    // 3. Console: every log line reaches it from here on.
    LevelEditor::get_instance().add_window(
        "Console", std::make_shared<ConsoleWindow>(glm::vec2(0.0f), glm::vec2(700.0f, 400.0f), "~", g_saveFolder));
    LOG_INFO("Initializing Engine");
    // 4. Window.
    Window& window = Window::get_instance();
    if (!window.init_window("Quillmoor", true)) {
        return false;
    }
    window.set_fullscreen(true, false);
    // 5. Cursor.
    set_cursor(CURSOR_PATH);
    // 6. Default texture; building the texture manager queues every file below "Assets/Textures/".
    TextureParams defaultParams;
    defaultParams.m_wrapS = defaultParams.m_wrapT = GL_REPEAT;
    defaultParams.m_minFilter = defaultParams.m_magFilter = GL_NEAREST;
    TextureMgr& textures = TextureMgr::get_instance();
    textures.get_preloader().set_clock(m_frameNow);
    textures._load_texture(DEFAULT_TEXTURE_PATH, TextureMgr::get_key(DEFAULT_TEXTURE_PATH), defaultParams);
    // 7. Renderer.
    Graphics::get_instance().init();
    // 8. Input callbacks.
    InputMgr::get_instance().attach_window(window.get_handle());
    // 9. Editor: Dear ImGui, its windows and tools; it starts hidden.
    LevelEditor::get_instance().init();
    // 10. Console commands.
    CommandParser::get_instance().register_commands();
    // 11. Input logger: idle, its timer on the engine's clock, recording (when enabled) to the save folder.
    InputLogger::get_instance().set_up(g_saveFolder + "InputLog.macro", [this] { return read_clock(); });
    // 12. Cameras.
    create_cameras();
    _install_camera_seam();
    // 13. Post effects.
    register_post_process_effects();
    // 14. Background colour.
    Graphics::get_instance().set_background_color(glm::vec3(238.0f, 177.0f, 120.0f) / 255.0f);
    // 15. Audio: the studio starts on first use and runs by GLFW's clock (never a clock set_clock injects: that
    // one counts its readings as frames) or a frame clock; then the listed banks and events.
    AudioMgr& audio = AudioMgr::get_instance();
    audio.set_clock(m_frameNow ? m_frameNow : Clock(glfwGetTime));
    audio.parseGUID();
    return true;
}

bool Engine::set_cursor(const std::string& path) {
    if (m_cursor) {
        glfwDestroyCursor(m_cursor);
        m_cursor = nullptr;
    }
    GLFWimage image{};
    stbi_uc* pixels = nullptr;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        stbi_set_flip_vertically_on_load(0);
        int channels = 0;
        pixels = stbi_load_from_file(file, &image.width, &image.height, &channels, STBI_rgb_alpha);
        std::fclose(file);
    }
    if (!pixels) {
        LOG_WARNING("Cursor image \"", path, "\" could not be read: the standard cursor stays");
        return false;
    }
    image.pixels = pixels;
    m_cursor = glfwCreateCursor(&image, 0, 0);
    stbi_image_free(pixels);
    if (!m_cursor) {
        LOG_WARNING("Cursor could not be made from \"", path, "\": the standard cursor stays");
        return false;
    }
    glfwSetCursor(Window::get_instance().get_handle(), m_cursor);
    return true;
}

void Engine::create_cameras() {
    if (!Camera::get_cameras().empty()) {
        return;
    }
    const glm::vec3 size(90.0f);
    const glm::vec4 viewport(0.0f, 0.0f, 1.0f, 1.0f);
    Camera::add_camera(Camera(glm::vec3(0.0f, 0.0f, game_camera_distance()), size, viewport, NONE, true, GAME_FOV,
                              0.1f, 100.0f));
    Camera::add_camera(Camera(glm::vec3(0.0f), size, viewport, EXPAND, false, 0.0f, 0.0f, 0.0f));
}

int Engine::_camera_of(const Space& space) const { return &space == &m_gameSpace ? 0 : 1; }

void Engine::_install_camera_seam() {
    CameraSeam& seam = get_camera_seam();
    seam.m_centreCurrent = [] {
        if (Camera* camera = Camera::get_current()) {
            camera->set_pos({0.0f, 0.0f, camera->get_pos().z});
            camera->set_dirty();
        }
    };
    seam.m_carryPose = [this](const Space& from, const Space& to, glm::vec3& position, glm::vec2& scale) {
        const Camera::CameraList& cameras = Camera::get_cameras();
        const int source = _camera_of(from);
        const int target = _camera_of(to);
        const Window& window = Window::get_instance();
        if (source == target || static_cast<size_t>(std::max(source, target)) >= cameras.size() ||
            window.get_width() == 0 || window.get_height() == 0) {
            return;
        }
        const glm::vec3 pixel = cameras[source]->world_to_screen(position);
        const glm::vec3 extent = cameras[source]->world_to_screen_size(scale.x, scale.y, position.z);
        const float depth = position.z;
        position = cameras[target]->screen_to_world(pixel.x, pixel.y, depth);
        position.z = depth;
        scale = glm::vec2(cameras[target]->screen_to_world_offset(extent.x, extent.y, depth));
    };
}

float Engine::measure_frame(const Clock& clock, double& previous, float maxFrameRate) {
    double now = clock();
    float dt = static_cast<float>(now - previous);
    if (dt > MAX_FRAME_TIME) {
        dt = MAX_FRAME_TIME;
    }
    const float wait = 1.0f / maxFrameRate;
    const float frame = std::min(wait, MAX_FRAME_WAIT);
    if (maxFrameRate > 0.0f && std::isfinite(maxFrameRate) && std::isfinite(wait)) {
        while (dt < frame) {
            now = clock();
            dt = static_cast<float>(now - previous);
        }
    }
    previous = now;
    return dt;
}

void Engine::set_max_frame_rate(float rate) {
    if (std::isfinite(rate) && rate > 0.0f && rate < 1.0f / MAX_FRAME_WAIT) {
        LOG_WARNING("Frame rate cap ", rate, " refused: below 1 frame a second; the cap stays ", m_maxFrameRate);
        return;
    }
    m_maxFrameRate = rate;
}

void Engine::set_frame_clock(Clock advance, Clock now) {
    m_clock = std::move(advance);
    m_frameNow = std::move(now);
}

double Engine::read_clock() const {
    if (m_frameNow) {
        return m_frameNow();
    }
    return m_clock ? m_clock() : glfwGetTime();
}

void Engine::run() {
    const Clock clock = m_clock ? m_clock : Clock(glfwGetTime);
    double previous = clock();
    const Window& window = Window::get_instance();
    while (m_running) {
        const double start = previous;
        m_dt = measure_frame(clock, previous, m_maxFrameRate);
        EngineState::get_instance().m_wallFrameTime = static_cast<float>(previous - start);
        update();
        if (StopSignal::requested() && m_running) {
            LOG_INFO("Stop signal received");
            m_running = false;
        }
        if (!m_running) {
            break;
        }
        if (window.get_width() != 0 && window.get_height() != 0) {
            draw();
        }
    }
}

void Engine::update() {
    // 1. First frame: the game space waits behind the loading screen while the textures load.
    TextureMgr& textures = TextureMgr::get_instance();
    if (!m_loadScreenStarted) {
        m_loadScreenStarted = true;
        textures.show_load_screen(m_gameSpace, m_hudSpace);
        textures.start_preload();
    }
    // 2. Only this frame's scrolling, then the window's events (the input callbacks run here), then what
    //    macro playback injected, as the next event polling would bring it.
    InputMgr& input = InputMgr::get_instance();
    input.clear_scroll();
    glfwPollEvents();
    InputLogger& logger = InputLogger::get_instance();
    logger.deliver_injected();
    // 3. A minimised window: nothing else, not even the input states advance.
    Window& window = Window::get_instance();
    if (window.get_width() == 0 || window.get_height() == 0) {
        return;
    }
    // 4. Editor, then a macro in progress plays its next event.
    LevelEditor& editor = LevelEditor::get_instance();
    editor.update();
    logger.update();
    // 5. A slice of the texture preload.
    textures.preload_step(m_gameSpace, m_hudSpace);
    // 6. The spaces. The pause key is read first: a key-binding button waiting for it takes it in there.
    const bool pauseWanted = HotKeys::wants_pause(input, m_pauseSpace);
    _update_spaces();
    // 7. Audio.
    AudioMgr::get_instance().update();
    // 8. Fullscreen hot keys.
    if (HotKeys::wants_fullscreen_toggle(input)) {
        window.set_fullscreen(!window.is_fullscreen(), true);
    }
    // 9. Escape or the pause key: the pause menu, except while the editor is shown and no level runs in it.
    if ((HotKeys::wants_escape(input) || pauseWanted) && !(editor.is_active() && !g_levelRunning)) {
        HotKeys::escape(m_gameSpace, m_hudSpace, m_pauseSpace);
    }
    // 10. Key and button states advance; the frame's input events go to the scripts.
    input.update();
    // 11. A paused space never reaches its own safe point, so objects destroyed in it are freed here.
    _release_destroyed();
}

void Engine::_release_destroyed() {
    for (Space* space : {&m_gameSpace, &m_fireflySpace, &m_hudSpace, &m_pauseSpace}) {
        space->get_object_mgr()->release_destroyed();
    }
}

void Engine::_update_spaces() {
    if (!m_gameSpace.is_paused()) {
        m_gameSpace.update(m_dt);
    }
    if (!m_fireflySpace.is_paused()) {
        m_fireflySpace.update(m_dt);
    }
    for (Space* space : {&m_hudSpace, &m_pauseSpace}) {
        if (!space->is_paused()) {
            Camera::set_current(1);
            space->update(m_dt);
            Camera::set_current(0);
        }
    }
}

void Engine::draw() {
    Graphics& graphics = Graphics::get_instance();
    Framebuffer& main = graphics.get_main_framebuffer();
    // 1. The frame is drawn into the main target.
    main.bind();
    const glm::vec3& background = graphics.get_background_color();
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // 2. The game world, then the firefly layer; sprites and particles that share a texture go together.
    graphics.begin_batching();
    Camera::set_current(0);
    m_gameSpace.draw();
    Camera::set_current(1);
    m_fireflySpace.draw();
    Camera::set_current(0);
    // 3. Post effects over the game world and the firefly layer.
    graphics.apply_post_effects({});
    // 4. The interface, not post-processed.
    Camera::set_current(1);
    m_hudSpace.draw();
    m_pauseSpace.draw();
    Camera::set_current(0);
    // 5. Debug shapes, each with the camera it was queued under.
    graphics.run_debug_draws();
    Camera::set_current(0);
    graphics.end_batching();
    // 6. The editor's Dear ImGui frame.
    LevelEditor::get_instance().render();
    // 7. The picture to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    graphics.draw_fullscreen_texture(main.get_texture());
    glfwSwapBuffers(Window::get_instance().get_handle());
}

void Engine::shutdown() {
    LOG_INFO("Shutting down Engine");
    // The script states of all spaces and of the editor's keeping share one limit for their finalizers.
    const glue::Watchdog::CloseGroup closing(&ObjectMgr::report_skipped_finalizers);
    // The editor's history, clipboard and level backup keep objects (meshes, scripts, sounds) alive: they
    // go while the context and the managers still exist.
    LevelEditor::get_instance().release_objects();
    // Every space lets its objects go now: their components hold GL objects (repeat meshes) that must be
    // released while the context exists.
    for (Space* space : {&m_gameSpace, &m_fireflySpace, &m_hudSpace, &m_pauseSpace}) {
        space->shutdown();
    }
    // Only now, with every emitter gone (an auto-stop one stops events as it goes), is audio released.
    AudioMgr::get_instance().release();
    CommandParser::get_instance().delete_commands();
    InputLogger::get_instance().shutdown();
    if (m_cursor) {
        glfwDestroyCursor(m_cursor);
        m_cursor = nullptr;
    }
    // The input device asks the window about keys: it must not outlive it.
    InputMgr::get_instance().set_device(nullptr);
    release_post_process_effects();
    SpriteText::release_fonts();
    Slider::release_shared();
    Graphics::get_instance().shutdown();
    TextureMgr::get_instance().shutdown();
    Mesh::release_shared();
    Window::get_instance().terminate();
}

void Engine::reset_camera() {
    const Camera::CameraList& cameras = Camera::get_cameras();
    if (cameras.empty()) {
        return;
    }
    cameras.front()->set_pos({0.0f, 0.0f, game_camera_distance()});
}

void Engine::hide_mouse() { Window::get_instance().hide_mouse(); }

void Engine::show_mouse() { Window::get_instance().show_mouse(); }
