#include "Rig/RigAtlas.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace Rig {
namespace {

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "key: a, b" into the key and its comma-separated values; false for a line without a colon.
bool split_entry(const std::string& line, std::string& key, std::vector<std::string>& values) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    key = trim(line.substr(0, colon));
    values.clear();
    std::istringstream rest(line.substr(colon + 1));
    for (std::string value; std::getline(rest, value, ',');) {
        values.push_back(trim(value));
    }
    return true;
}

bool to_int(const std::string& text, int& value) {
    try {
        size_t used = 0;
        const long parsed = std::stol(text, &used);
        if (used != text.size() || parsed < -(1 << 24) || parsed > (1 << 24)) {
            return false;
        }
        value = static_cast<int>(parsed);
        return true;
    } catch (...) {
        return false;
    }
}

bool int_pair(const std::vector<std::string>& values, int& a, int& b) {
    return values.size() == 2 && to_int(values[0], a) && to_int(values[1], b);
}

spAtlasFormat format_of(const std::string& name) {
    static const std::map<std::string, spAtlasFormat> formats = {
        {"Alpha", SP_ATLAS_ALPHA},         {"Intensity", SP_ATLAS_INTENSITY}, {"LuminanceAlpha", SP_ATLAS_LUMINANCE_ALPHA},
        {"RGB565", SP_ATLAS_RGB565},       {"RGBA4444", SP_ATLAS_RGBA4444},   {"RGB888", SP_ATLAS_RGB888},
        {"RGBA8888", SP_ATLAS_RGBA8888}};
    const auto it = formats.find(name);
    return it == formats.end() ? SP_ATLAS_UNKNOWN_FORMAT : it->second;
}

spAtlasFilter filter_of(const std::string& name) {
    static const std::map<std::string, spAtlasFilter> filters = {
        {"Nearest", SP_ATLAS_NEAREST},
        {"Linear", SP_ATLAS_LINEAR},
        {"MipMap", SP_ATLAS_MIPMAP},
        {"MipMapNearestNearest", SP_ATLAS_MIPMAP_NEAREST_NEAREST},
        {"MipMapLinearNearest", SP_ATLAS_MIPMAP_LINEAR_NEAREST},
        {"MipMapNearestLinear", SP_ATLAS_MIPMAP_NEAREST_LINEAR},
        {"MipMapLinearLinear", SP_ATLAS_MIPMAP_LINEAR_LINEAR}};
    const auto it = filters.find(name);
    return it == filters.end() ? SP_ATLAS_UNKNOWN_FILTER : it->second;
}

class AtlasReader {
public:
    AtlasReader(const std::string& folder, spAtlas& atlas) : m_folder(folder), m_atlas(atlas) {}

    bool read(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!_line(line)) {
                return false;
            }
        }
        return _finish_page();
    }

private:
    bool _line(const std::string& raw) {
        const std::string line = trim(raw);
        if (line.empty()) {
            // A blank line ends a page: the next name starts another.
            return _finish_page();
        }
        const bool indented = raw[0] == ' ' || raw[0] == '\t';
        std::string key;
        std::vector<std::string> values;
        const bool entry = split_entry(line, key, values);
        if (!m_page) {
            return !entry && _start_page(line);
        }
        if (!entry) {
            return _start_region(line);
        }
        return m_region && indented ? _region_entry(key, values) : _page_entry(key, values);
    }

    bool _start_page(const std::string& name) {
        auto page = std::make_unique<spAtlasPage>();
        page->atlas = &m_atlas;
        page->name = name;
        m_page = page.get();
        m_atlas.pages.push_back(std::move(page));
        m_region = nullptr;
        return true;
    }

    bool _page_entry(const std::string& key, const std::vector<std::string>& values) {
        if (m_region) {
            return false;   // page settings come before the page's regions
        }
        if (key == "size") {
            return int_pair(values, m_page->width, m_page->height) && m_page->width > 0 && m_page->height > 0;
        }
        if (key == "format") {
            m_page->format = values.empty() ? SP_ATLAS_UNKNOWN_FORMAT : format_of(values[0]);
            return m_page->format != SP_ATLAS_UNKNOWN_FORMAT;
        }
        if (key == "filter") {
            if (values.size() != 2) {
                return false;
            }
            m_page->minFilter = filter_of(values[0]);
            m_page->magFilter = filter_of(values[1]);
            return m_page->minFilter != SP_ATLAS_UNKNOWN_FILTER && m_page->magFilter != SP_ATLAS_UNKNOWN_FILTER;
        }
        if (key == "repeat") {
            const std::string repeat = values.empty() ? "" : values[0];
            m_page->uWrap = repeat.find('x') != std::string::npos ? SP_ATLAS_REPEAT : SP_ATLAS_CLAMPTOEDGE;
            m_page->vWrap = repeat.find('y') != std::string::npos ? SP_ATLAS_REPEAT : SP_ATLAS_CLAMPTOEDGE;
            return true;
        }
        return false;
    }

    bool _start_region(const std::string& name) {
        if (!_finish_region()) {
            return false;
        }
        auto region = std::make_unique<spAtlasRegion>();
        region->name = name;
        region->page = m_page;
        m_region = region.get();
        m_atlas.regions.push_back(std::move(region));
        m_haveOriginal = false;
        return true;
    }

    bool _region_entry(const std::string& key, const std::vector<std::string>& values) {
        spAtlasRegion& r = *m_region;
        if (key == "rotate") {
            if (values.size() != 1 || (values[0] != "true" && values[0] != "false" && values[0] != "90" &&
                                       values[0] != "0")) {
                return false;
            }
            r.rotate = values[0] == "true" || values[0] == "90";
            return true;
        }
        if (key == "xy") {
            return int_pair(values, r.x, r.y) && r.x >= 0 && r.y >= 0;
        }
        if (key == "size") {
            return int_pair(values, r.width, r.height) && r.width >= 0 && r.height >= 0;
        }
        if (key == "orig") {
            m_haveOriginal = true;
            return int_pair(values, r.originalWidth, r.originalHeight) && r.originalWidth >= 0 &&
                   r.originalHeight >= 0;
        }
        if (key == "offset") {
            return int_pair(values, r.offsetX, r.offsetY);
        }
        if (key == "index") {
            return values.size() == 1 && to_int(values[0], r.index);
        }
        return true;   // other region settings (split, pad) are not used
    }

    // Texture coordinates come from the page's size as the atlas gives it, before any texture exists.
    bool _finish_region() {
        if (!m_region) {
            return true;
        }
        spAtlasRegion& r = *m_region;
        const int packedWidth = r.rotate ? r.height : r.width;
        const int packedHeight = r.rotate ? r.width : r.height;
        if (r.x + packedWidth > m_page->width || r.y + packedHeight > m_page->height) {
            return false;
        }
        const float width = static_cast<float>(m_page->width);
        const float height = static_cast<float>(m_page->height);
        r.u = r.x / width;
        r.v = r.y / height;
        r.u2 = (r.x + packedWidth) / width;
        r.v2 = (r.y + packedHeight) / height;
        if (!m_haveOriginal) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        m_region = nullptr;
        return true;
    }

    bool _finish_page() {
        if (!_finish_region()) {
            return false;
        }
        if (m_page) {
            if (m_page->width <= 0 || m_page->height <= 0) {
                return false;
            }
            _spAtlasPage_createTexture(m_page, (m_folder + m_page->name).c_str());
        }
        m_page = nullptr;
        return true;
    }

    std::string m_folder;
    spAtlas& m_atlas;
    spAtlasPage* m_page = nullptr;
    spAtlasRegion* m_region = nullptr;
    bool m_haveOriginal = false;
};

} // namespace

spAtlas* spAtlas_create(const std::string& text, const std::string& folder, void* rendererObject) {
    auto atlas = std::make_unique<spAtlas>();
    atlas->rendererObject = rendererObject;
    if (!AtlasReader(folder, *atlas).read(text) || atlas->pages.empty()) {
        spAtlas_dispose(atlas.release());
        return nullptr;
    }
    return atlas.release();
}

spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject) {
    std::string text;
    if (!path || !_spUtil_readFile(path, text)) {
        return nullptr;
    }
    const std::string file(path);
    const size_t slash = file.find_last_of("/\\");
    return spAtlas_create(text, slash == std::string::npos ? "" : file.substr(0, slash + 1), rendererObject);
}

void spAtlas_dispose(spAtlas* atlas) {
    if (!atlas) {
        return;
    }
    for (const std::unique_ptr<spAtlasPage>& page : atlas->pages) {
        if (page->rendererObject) {
            _spAtlasPage_disposeTexture(page.get());
        }
    }
    delete atlas;
}

spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const std::string& name) {
    if (!atlas) {
        return nullptr;
    }
    for (const std::unique_ptr<spAtlasRegion>& region : atlas->regions) {
        if (region->name == name) {
            return region.get();
        }
    }
    return nullptr;
}

} // namespace Rig
