// A tile map's entry in a level file from anywhere, loaded onto an object that joins a headless space, saved
// and loaded again: nothing may crash, leak or trip a sanitizer; the grid stays within its limit with every row
// as wide as the map; the boxes cover the solid cells exactly, each cell once; and what was saved loads back
// into the same grid, the same boxes and the same text.
#include "FuzzSupport.h"

#include "Core/JsonReader.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Graphics/Tilemap.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string text_of(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

void check_grid_and_boxes(const Tilemap& map) {
    const glm::ivec2 size = map.get_size();
    if (size.x < 0 || size.y < 0 || size.x > Tilemap::MAX_SIDE || size.y > Tilemap::MAX_SIDE ||
        static_cast<long long>(size.x) * size.y > Tilemap::MAX_CELLS) {
        fuzz::fail("the grid is beyond its limit");
    }
    if (map.get_tiles().size() != static_cast<size_t>(size.y)) {
        fuzz::fail("the grid has another number of rows than its height");
    }
    for (const std::vector<Tile>& row : map.get_tiles()) {
        if (row.size() != static_cast<size_t>(size.x)) {
            fuzz::fail("a row is not as wide as the map");
        }
    }
    std::vector<int> covered(static_cast<size_t>(size.x) * static_cast<size_t>(size.y), 0);
    const std::vector<TileRect> rects = Tilemap::find_rectangles(map.get_tiles(), size.x, size.y);
    if (rects.size() != map.get_collider_objects().size()) {
        fuzz::fail("the map holds another number of boxes than its solid cells make");
    }
    for (const TileRect& rect : rects) {
        for (int y = rect.m_y0; y <= rect.m_y1; ++y) {
            for (int x = rect.m_x0; x <= rect.m_x1; ++x) {
                if (map.get_tiles()[static_cast<size_t>(y)][static_cast<size_t>(x)].m_colltype != 1 ||
                    ++covered[static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)] > 1) {
                    fuzz::fail("a box covers a cell that is not solid, or one another box covers");
                }
            }
        }
    }
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const bool solid = map.get_tiles()[static_cast<size_t>(y)][static_cast<size_t>(x)].m_colltype == 1;
            if (solid != (covered[static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)] == 1)) {
                fuzz::fail("a solid cell is in no box");
            }
        }
    }
}

// The map's entry without the sheet's name (no sheet loads without a window).
void save_grid(Tilemap& map, rapidjson::Document& out) {
    map.save(out, out.GetAllocator());
    out.RemoveMember("Spritesheet");
}

// The map of an object holding a Transform and the map read from `entry`, in `space`.
std::shared_ptr<Object> load_into(Space& space, const rapidjson::Value& entry) {
    auto object = std::make_shared<Object>("Fuzz");
    object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(64.0f, 32.0f));
    object->add_component<Tilemap>()->load(entry);
    space.get_object_mgr()->add_object(true, object);
    return object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    rapidjson::Document entry;
    const fuzz::LogCount quiet;
    if (!parse_json_document(std::string(reinterpret_cast<const char*>(data), size), "Fuzz", entry)) {
        return 0;
    }
    // Without a window no sheet loads: the name is left out, so that what follows is about the grid.
    if (entry.IsObject()) {
        entry.RemoveMember("Spritesheet");
    }
    Space space("Game");
    const std::shared_ptr<Object> first = load_into(space, entry);
    Tilemap& map = *first->get_component<Tilemap>();
    check_grid_and_boxes(map);

    rapidjson::Document saved;
    save_grid(map, saved);
    const std::shared_ptr<Object> second = load_into(space, saved);
    Tilemap& again = *second->get_component<Tilemap>();
    check_grid_and_boxes(again);
    rapidjson::Document resaved;
    save_grid(again, resaved);
    if (text_of(saved) != text_of(resaved)) {
        fuzz::fail("a saved map loads back into another map");
    }
    if (again.get_collider_objects().size() != map.get_collider_objects().size()) {
        fuzz::fail("a saved map loads back with other boxes");
    }
    return 0;
}
