/*
 * Loads skeleton exports and keeps one shared copy of each, and supplies the functions through
 * which the skeleton library reads files and obtains page textures. get_instance looks a path up
 * in the cache and otherwise runs init, which reads the atlas first because the skeleton file is
 * resolved against it. While the atlas loads, the library calls back into the Rig functions here,
 * which pass on to the replaceable hooks.
 */
#include "Graphics/SkeletonData.h"

#include "Core/JsonReader.h"
#include "Core/Log.h"
#include "Core/Utils.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"
#include "Rig/RigJson.h"
#include "Rig/RigLog.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <memory>

namespace {

constexpr float DEFAULT_MIX = 0.5f;   // seconds

// The skeleton runtime's messages are the engine's log lines.
const bool s_rigLog = (Rig::set_log_hook(&log_from_library), true);

std::string& asset_folder() {
    static std::string folder = "Assets/";
    return folder;
}

// Pages come unflipped, clamped and linearly filtered, whatever the atlas asks for.
void texture_manager_page(Rig::spAtlasPage& page, const std::string& path) {
    TextureParams params;
    params.m_flip = false;
    params.m_wrapS = params.m_wrapT = GL_CLAMP_TO_EDGE;
    params.m_minFilter = params.m_magFilter = GL_LINEAR;
    Texture* texture = TextureMgr::get_instance().get_texture(path, params);
    page.rendererObject = texture;
    // Without a texture the page keeps the size it already had and a null renderer object, so
    // attachments on it are not drawn.
    if (texture) {
        page.width = texture->get_width();
        page.height = texture->get_height();
    }
}

SkeletonData::Hooks default_hooks() { return {texture_manager_page, read_text_file}; }

// Entries are held by pointer, so a SkeletonData handed out keeps its address while others are
// added.
std::map<std::string, std::unique_ptr<SkeletonData>>& cache() {
    static std::map<std::string, std::unique_ptr<SkeletonData>> entries;
    return entries;
}

} // namespace

namespace Rig {

// A page names a file beside its atlas (the path is the atlas's folder followed by the name), where its links
// lead too.
void _spAtlasPage_createTexture(spAtlasPage* page, const char* path) {
    const std::string_view full(path);
    // Cuts the page name off the end: "Assets/N/export/p.png" with "p.png" leaves
    // "Assets/N/export/". The min keeps the subtraction from wrapping when the name is longer than
    // the path; ends_with then fails and the page is refused.
    const std::string folder(full.substr(0, full.size() - std::min(full.size(), page->name.size())));
    if (!is_contained_path(page->name) || !full.ends_with(page->name) ||
        !resolves_under(path, folder.empty() ? std::string(".") : folder)) {
        LOG_ERROR("Atlas page '", page->name,
                  "' refused: a page lies beside its atlas (no '..', absolute path or link leading out)");
        page->rendererObject = nullptr;
        return;
    }
    SkeletonData::hooks().m_pageTexture(*page, path);
}

// The texture manager keeps its textures.
void _spAtlasPage_disposeTexture(spAtlasPage*) {}

bool _spUtil_readFile(const char* path, std::string& contents) { return SkeletonData::hooks().m_readFile(path, contents); }

} // namespace Rig

// Created on first use, so callers do not depend on the order in which static objects are
// initialised.
SkeletonData::Hooks& SkeletonData::hooks() {
    static Hooks instance = default_hooks();
    return instance;
}

void SkeletonData::reset_hooks() { hooks() = default_hooks(); }

void SkeletonData::set_asset_folder(const std::string& folder) { asset_folder() = folder; }

SkeletonData* SkeletonData::get_instance(const std::string& name) {
    // By path: the same name in another asset folder is another export.
    const std::string base = asset_folder() + name + "/export/" + name;
    if (const auto it = cache().find(base); it != cache().end()) {
        return it->second.get();
    }
    auto data = std::make_unique<SkeletonData>(name);
    // Runs before the cache is touched: on failure the unique_ptr destroys the object and no entry
    // remains.
    if (!data->init(base + ".atlas", base + ".json")) {
        return nullptr;
    }
    return (cache()[base] = std::move(data)).get();
}

SkeletonData::~SkeletonData() { _dispose(); }

void SkeletonData::_dispose() {
    // Released in the reverse order of creation, since the mixing data is built over the skeleton
    // data, and that was read against the atlas.
    Rig::spAnimationStateData_dispose(m_stateData);
    Rig::spSkeletonData_dispose(m_skeletonData);
    Rig::spAtlas_dispose(m_atlas);
    m_stateData = nullptr;
    m_skeletonData = nullptr;
    m_atlas = nullptr;
}

bool SkeletonData::init(const std::string& atlasPath, const std::string& jsonPath) {
    _dispose();
    m_atlas = Rig::spAtlas_createFromFile(atlasPath.c_str(), nullptr);
    if (!m_atlas) {
        LOG_ERROR("Failed to load atlas");
        return false;
    }
    // The reader is needed only while parsing; it is disposed before the result is checked, so
    // both outcomes release it.
    Rig::spSkeletonJson* json = Rig::spSkeletonJson_create(m_atlas);
    m_skeletonData = Rig::spSkeletonJson_readSkeletonDataFile(json, jsonPath.c_str());
    Rig::spSkeletonJson_dispose(json);
    if (!m_skeletonData) {
        LOG_ERROR("Failed to load skeleton data");
        // A skeleton file that fails must not leave a lone atlas behind: after a failed init all
        // three pointers are null.
        Rig::spAtlas_dispose(m_atlas);
        m_atlas = nullptr;
        return false;
    }
    m_stateData = Rig::spAnimationStateData_create(m_skeletonData);
    m_stateData->defaultMix = DEFAULT_MIX;
    return true;
}
