// SkeletonData: one loaded skeleton export, shared by every Skeleton that names it: its atlas, skeleton data
// and animation-mixing data (0.5 s between any two animations). Cached by path for the program's lifetime;
// a name that fails to load is not cached, so it is tried (and logged) again at every request.
// The export of N is "Assets/N/export/N.atlas" with "N.json" beside it; page images lie beside the atlas and
// come from the TextureMgr. Also defines the host hooks of our skeleton library (page textures, file reads),
// behind a seam tests fill without GL.
#pragma once

#include "Rig/RigAnimationState.h"
#include "Rig/RigAtlas.h"
#include "Rig/RigData.h"

#include <functional>
#include <string>

class SkeletonData {
public:
    // How page textures and export files are obtained: the TextureMgr and the file system unless a test says
    // otherwise. The page hook sets the page's renderer object (a Texture, or null) and its size.
    struct Hooks {
        std::function<void(Rig::spAtlasPage& page, const std::string& path)> m_pageTexture;
        std::function<bool(const std::string& path, std::string& contents)> m_readFile;
    };
    static Hooks& hooks();
    static void reset_hooks();

    // The cached data of that name in the asset folder, loading it on first request; null when it does not load.
    static SkeletonData* get_instance(const std::string& name);
    // The folder holding the exports (default "Assets/", ends in "/").
    static void set_asset_folder(const std::string& folder);

    explicit SkeletonData(std::string name) : m_name(std::move(name)) {}
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;
    ~SkeletonData();

    // Loads both files, disposing what was held; false (ERROR logged, nothing held) when either fails.
    bool init(const std::string& atlasPath, const std::string& jsonPath);

    const std::string& get_name() const { return m_name; }
    Rig::spAtlas* get_atlas() const { return m_atlas; }
    Rig::spSkeletonData* get_skeleton_data() const { return m_skeletonData; }
    Rig::spAnimationStateData* get_state_data() const { return m_stateData; }

private:
    void _dispose();

    Rig::spAtlas* m_atlas = nullptr;                    // owned, as the two below
    Rig::spSkeletonData* m_skeletonData = nullptr;
    Rig::spAnimationStateData* m_stateData = nullptr;
    std::string m_name;
};
