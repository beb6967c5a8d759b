/*
 * Turns texture names into pointers to cached textures. A name is resolved to a path, the path to
 * a key, and the key is looked up in m_textures; on a miss the file is loaded, and if that fails
 * the default texture stands in. The preloader calls back into get_texture, so it fills the same
 * cache that later requests read. The cache owns what it hands out, so callers must not delete the
 * pointers or use them after shutdown.
 */
#include "Graphics/TextureMgr.h"

#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Space.h"
#include "Core/Utils.h"
#include "Graphics/Window.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

const std::string TEXTURE_FOLDER = "Assets/Textures/";
const std::string DEFAULT_NAME = "default";

} // namespace

TextureMgr& TextureMgr::get_instance() {
    static TextureMgr instance;
    return instance;
}

TextureMgr::TextureMgr()
    : m_preloader(TEXTURE_FOLDER, true, [this](const std::string& path) { _preload_file(path); }) {}

std::string TextureMgr::get_key(const std::string& path) {
    std::string generic = path;
    // "Assets\Textures\UI\..\box.png" becomes "Assets/Textures/box.png". Backslashes go first
    // because only Windows treats them as separators. The work is on the text alone: links are not
    // followed.
    std::replace(generic.begin(), generic.end(), '\\', '/');
    return std::filesystem::path(generic).lexically_normal().generic_string();
}

// "wall" gives "wall.png" in the folder if that opens, else "Looping/wall.png", whose existence is
// left for the load to find out. A name with ".png" is taken as a whole path and `folder` is
// ignored.
TextureMgr::TexturePath TextureMgr::resolve_path(const std::string& name, const std::string& folder) {
    if (name.find(".png") != std::string::npos) {
        return {name, name.find("Looping") != std::string::npos};
    }
    const std::string plain = folder + name + ".png";
    if (std::ifstream(plain).is_open()) {
        return {plain, false};
    }
    return {folder + "Looping/" + name + ".png", true};
}

TextureMgr::TexturePath TextureMgr::_resolve(const std::string& name) const {
    const std::string plain = TEXTURE_FOLDER + name + ".png";
    if (name.find(".png") == std::string::npos && m_textures.count(get_key(plain))) {
        return {plain, false};
    }
    return resolve_path(name, TEXTURE_FOLDER);
}

// Compares keys, so "default" and the full path of its file both count.
bool TextureMgr::_is_default(const std::string& key) const { return key == get_key(_resolve(DEFAULT_NAME).m_path); }

Texture* TextureMgr::get_texture(const std::string& name, const TextureParams& params) {
    if (name.empty()) {
        return get_default_texture();
    }
    const TexturePath path = _resolve(name);
    const std::string key = get_key(path.m_path);
    // A hit ignores `params`: the first request for a file decides how it is sampled.
    if (const auto it = m_textures.find(key); it != m_textures.end()) {
        return it->second.get();
    }
    if (m_failed.count(name)) {
        // get_default_texture calls back into this method, so a failed default must end in null
        // here or the two would call each other without end.
        return _is_default(key) ? nullptr : get_default_texture();
    }
    TextureParams loadParams = params;
    if (path.m_looping) {
        // Tiling files repeat whatever wrap mode the caller asked for.
        loadParams.m_wrapS = loadParams.m_wrapT = GL_REPEAT;
    }
    if (!_load_texture(path.m_path, key, loadParams)) {
        return m_textures[key].get();
    }
    // Without a window nothing loads yet; that is no verdict on the file.
    if (Window::get_instance().get_handle()) {
        m_failed.insert(name);
    }
    if (_is_default(key)) {
        LOG_ERROR("Couldn't load default texture!");
        return nullptr;
    }
    return get_default_texture();
}

bool TextureMgr::is_texture_name(const std::string& name) {
    return is_contained_path(name);
}

// Tests the name's form first, then where its file lies. Nothing is loaded; the caller acts on the
// answer.
bool TextureMgr::accept_texture_name(const std::string& name, const std::string& object) {
    if (!is_texture_name(name)) {
        LOG_ERROR("Texture '", name, "' refused on object '", object,
                  "': texture names are below 'Assets/Textures/' (no '..', absolute path or drive)");
        return false;
    }
    // Where the file really is decides: a link may lead anywhere. A name with ".png" is a path in the game's
    // folder, any other one a name below the texture folder.
    const TexturePath path = resolve_path(name, TEXTURE_FOLDER);
    const bool file = name.find(".png") != std::string::npos;
    if (!(file ? resolves_into_game_folder(path.m_path) : resolves_under(path.m_path, TEXTURE_FOLDER))) {
        LOG_ERROR("Texture '", name, "' refused on object '", object, "': '", path.m_path, "' leads out of ",
                  file ? "the game's folder" : "'" + TEXTURE_FOLDER + "'", " through a link");
        return false;
    }
    return true;
}

Texture* TextureMgr::get_default_texture() { return get_texture(DEFAULT_NAME, standard_params()); }

bool TextureMgr::_load_texture(const std::string& path, const std::string& key, const TextureParams& params) {
    auto texture = std::make_unique<Texture>();
    if (!texture->load(path, params)) {
        return true;
    }
    // Assigning over an existing entry destroys the old texture, and pointers to it with it.
    m_textures[key] = std::move(texture);
    return false;
}

// A sub-folder ("Looping") is a queued entry like the files, but there is no image to load from it.
void TextureMgr::_preload_file(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        get_texture(path, standard_params());
    }
}

void TextureMgr::show_load_screen(Space& space, Space& hudSpace) {
    // Set before the early return, so the HUD space reports progress too when it is the one
    // loading. It must not be hidden or paused, since it shows the loading screen.
    space.set_load_progress([this] { return m_preloader.get_progress(); });
    if (&space == &hudSpace) {
        return;
    }
    space.disable_rendering();
    space.set_paused(true);
    hudSpace.get_level_mgr()->load(true, "load_screen");
}

void TextureMgr::start_preload() {
    m_preloader.arm();
    m_preloading = true;
}

void TextureMgr::preload_step(Space& gameSpace, Space& hudSpace) {
    if (!m_preloading) {
        return;
    }
    // The budget is in seconds: a frame of 0.016 at time scale 0.5 allows 0.008.
    if (m_preloader.step(static_cast<double>(hudSpace.m_dt) * hudSpace.m_timeScale)) {
        // Cleared first, so is_preloading is already false while the loading screen is being
        // ended, and that happens once per start_preload.
        m_preloading = false;
        gameSpace.get_level_mgr()->finish_load_screen(hudSpace);
    }
}

void TextureMgr::shutdown() {
    // Destroying the textures calls glDeleteTextures, so the context must still exist. The static
    // instance dies after main, when the emptied map has nothing left to delete.
    m_textures.clear();
    m_failed.clear();
}
