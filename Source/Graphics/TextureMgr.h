// TextureMgr: the texture cache. Hands out textures by name, loads each on first request and keeps it until
// shutdown (called by the engine while the context exists), with "default" standing in for files that cannot
// be loaded. Its preloader queues every file below "Assets/Textures/" at construction; the engine runs the
// queue behind the "load_screen" level in the first frames. Singleton; main thread only.
#pragma once

#include "Graphics/Texture.h"
#include "Graphics/TexturePreloader.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class Space;

class TextureMgr {
public:
    // Where a texture name leads: the file to read and whether it tiles (below "Looping").
    struct TexturePath {
        std::string m_path;
        bool m_looping = false;
    };

    static TextureMgr& get_instance();
    static TextureParams standard_params() { return {}; }

    // Null only when "default" itself cannot be loaded. A name that fails is reported once and gives
    // "default" from then on. Names from files and scripts must pass is_texture_name first.
    Texture* get_texture(const std::string& name, const TextureParams& params);
    // A name that stays below "Assets/Textures/": no "..", absolute path or drive name. The engine's own
    // paths (the preloader's) need no check.
    static bool is_texture_name(const std::string& name);
    // is_texture_name, with an ERROR naming the object when it is not.
    static bool accept_texture_name(const std::string& name, const std::string& object);
    Texture* get_default_texture();
    // True on FAILURE: the new texture replaces the cache entry of `key` only when it loaded.
    bool _load_texture(const std::string& path, const std::string& key, const TextureParams& params);
    void _preload_file(const std::string& path);

    // The loading screen: `space` reports the preloader's progress and, unless it is the HUD space, is hidden
    // and paused while the HUD space shows "load_screen".
    void show_load_screen(Space& space, Space& hudSpace);
    // Arms the preloader: two frames' wait, then a slice per preload_step.
    void start_preload();
    // One frame's slice within the HUD space's scaled frame time; once all is loaded, ends the loading
    // screen on the game space.
    void preload_step(Space& gameSpace, Space& hudSpace);
    bool is_preloading() const { return m_preloading; }
    TexturePreloader& get_preloader() { return m_preloader; }

    // Deletes every cached texture (the engine's shutdown, before the context goes away).
    void shutdown();
    size_t get_cached_count() const { return m_textures.size(); }

    // The cache key of the file a name resolves to: its path with "/" between folders and no "." or ".."
    // steps, so that a name and its full path share a texture and two folders' pictures of one stem do not.
    static std::string get_key(const std::string& path);
    // The file a name resolves to, looked up below `folder` ("Assets/Textures/" in the game).
    static TexturePath resolve_path(const std::string& name, const std::string& folder);

private:
    TextureMgr();

    // resolve_path below "Assets/Textures/", without a look at the disk for a plain name whose picture
    // directly in that folder is cached.
    TexturePath _resolve(const std::string& name) const;
    bool _is_default(const std::string& key) const;

    std::map<std::string, std::unique_ptr<Texture>> m_textures;   // by key
    std::set<std::string> m_failed;   // names that could not be loaded
    bool m_preloading = false;
    TexturePreloader m_preloader;
};
