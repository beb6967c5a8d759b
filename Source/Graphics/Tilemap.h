// Tilemap: a grid of tiles drawn from one sprite-sheet texture in a single instanced draw, and a collider whose
// solid tiles (collision type 1) become merged boxes: small "ColliderObj" objects, each a Transform and a
// BoxCollider, owned by the map alone and run-time children of its Transform. Owned by its Object; the texture
// belongs to the TextureMgr. Everything but drawing runs without OpenGL.
#pragma once

#include "Graphics/Mesh.h"
#include "Graphics/TileView.h"
#include "Physics/Collider.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Object;
class Texture;

struct Tile {
    static constexpr std::uint32_t EMPTY = 4294967295u;

    std::uint32_t m_texid = EMPTY;   // sheet cell, left to right and top to bottom; past the sheet: empty
    std::uint32_t m_colltype = 0;    // 1 solid; other values are kept but do not collide
};

using TileRows = std::vector<std::vector<Tile>>;   // row 0 at the bottom, column 0 at the left

// One drawn tile: where in the map's unit square, and where in the sheet.
struct TileInstance {
    glm::vec2 m_offset{0.0f};
    glm::vec2 m_sheetOffset{0.0f};
};

// A rectangle of solid cells, inclusive.
struct TileRect {
    int m_x0 = 0;
    int m_y0 = 0;
    int m_x1 = 0;
    int m_y1 = 0;
    bool operator==(const TileRect&) const = default;
};

// While clear, set_tile_colltype does not rebuild the collision boxes (set and cleared around bulk changes).
extern bool g_rebuildTileColliders;

class Tilemap : public BaseComponentChild<Tilemap, Collider> {
public:
    // A larger grid is refused: a hand-made size must not exhaust the memory.
    static constexpr int MAX_SIDE = 4096;
    static constexpr long long MAX_CELLS = 1048576;

    Tilemap();
    // Grid and sheet are copied, and the texture asked for again; the copy builds its own boxes in init.
    Tilemap(const Tilemap& other);
    Tilemap& operator=(const Tilemap&) = delete;
    ~Tilemap() override;

    // Every key is optional; a value of the wrong type is skipped with a warning.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    // The default texture when none is set, then the collision boxes.
    void init() override;
    // The whole grid in one instanced draw; the boxes' outlines while the collider view is on.
    void draw() override;
    void debug_draw() const override;

    ColliderShape get_shape() const override { return ColliderShape::TILEMAP; }
    std::span<const std::shared_ptr<Object>> get_tile_objects() const override { return m_colliderObjects; }
    void find_tiles(const Aabb& area, std::vector<size_t>& out) const override;
    // Standing unturned, the grid its boxes were built from, a cell wider all round; turned, everywhere.
    Aabb get_reach(const Aabb& bounds) const override;

    glm::ivec2 get_size() const { return {m_width, m_height}; }
    // The editor's "Tilemap Size": rows and columns cut or added at the top and right; the boxes stay as they
    // are. Negative sizes are ignored, sizes beyond the limit refused with an error.
    void set_size(glm::ivec2 size);
    // Rows at the top (rowsAtEnd) or bottom, columns at the right (colsAtEnd) or left; then the collision types
    // are applied again and, in a space, the boxes rebuilt once.
    void resize(int width, int height, bool rowsAtEnd, bool colsAtEnd);
    glm::ivec2 get_sheet_size() const { return {m_sheetColumns, m_sheetRows}; }
    void set_sheet_size(glm::ivec2 size);
    // The name becomes the texture's file path (empty for none).
    void set_texture(Texture* texture, int columns, int rows);
    // The texture manager's texture of the name (a file's stem or its path), the name kept in the form given,
    // so that a file's "Spritesheet" saves back as it was; the sheet keeps its size.
    void set_texture_name(const std::string& name);
    Texture* get_texture() const { return m_texture; }
    const std::string& get_texture_name() const { return m_textureName; }

    // Outside the grid: an ERROR, nothing changed, and a read gives Tile::EMPTY.
    std::uint32_t get_tile_texid(std::uint32_t x, std::uint32_t y) const;
    void set_tile_texid(std::uint32_t x, std::uint32_t y, std::uint32_t id);
    // In a space, a change from or to solid rebuilds the boxes (unless g_rebuildTileColliders is clear).
    void set_tile_colltype(std::uint32_t x, std::uint32_t y, std::uint32_t type);
    const TileRows& get_tiles() const { return m_tiles; }

    // The cell under a world point, possibly outside the grid; none when the map has no Transform or its world
    // matrix cannot be inverted (a 0 scale), or the cell lies beyond the integers.
    std::optional<glm::ivec2> world_to_tile(const glm::vec3& point) const;

    // The editor's panel: the sheet's name, edited in place.
    friend void display_properties_menu(Tilemap& map);

    const std::vector<std::shared_ptr<Object>>& get_collider_objects() const { return m_colliderObjects; }
    // Discards every box and builds them anew from the grid and the Transform: none without a Transform or
    // with a 0 world scale.
    void _build_colliders();
    bool is_mesh_dirty() const { return m_meshDirty; }
    const Mesh* get_mesh() const { return m_mesh.get(); }
    const TileView& get_view() const { return m_view; }

    // The drawn tiles, rows bottom to top and left to right; empty tiles have none.
    static std::vector<TileInstance> build_instances(const TileRows& tiles, int width, int height,
                                                     int sheetColumns, int sheetRows);
    // Vertical runs of solid tiles, merged to the right with the runs of exactly the same rows, in creation
    // order (by first row, then as added).
    static std::vector<TileRect> find_rectangles(const TileRows& tiles, int width, int height);

private:
    void _build_mesh();
    bool _check_size(int width, int height) const;   // false, with an error, beyond the limit
    bool _in_grid(std::uint32_t x, std::uint32_t y) const;
    std::string _outside_message(std::uint32_t x, std::uint32_t y) const;
    bool _reapply_colltypes();   // true when a solid tile was among them
    void _read_cells(const rapidjson::Value& rows);
    std::string _owner_name() const;
    std::shared_ptr<Transform> _shared_transform() const;
    void _release_colliders();
    bool _index_usable() const;

    TileRows m_tiles{1, std::vector<Tile>(1)};
    int m_width = 1;    // columns
    int m_height = 1;   // rows
    std::vector<std::shared_ptr<Object>> m_colliderObjects;   // the only owners of the boxes
    Texture* m_texture = nullptr;   // the TextureMgr's; the default texture after init
    std::string m_textureName;
    int m_sheetColumns = 0;
    int m_sheetRows = 0;
    bool m_meshDirty = true;
    std::unique_ptr<Mesh> m_mesh;   // null while any of the four sizes is not positive
    TileView m_view;                // the mesh's tiles by cell, to draw only those in view

    // Which box holds each cell (-1: none), by the grid the boxes were built from, for tests of a few boxes
    // near a body; usable while the map stands unturned, as it did when they were built.
    std::vector<int> m_cellBox;
    int m_boxGridWidth = 0;
    int m_boxGridHeight = 0;
    bool m_boxesUnturned = false;
};
