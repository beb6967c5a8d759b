/*
 * Keeps a grid of tiles and derives two things from it: an instanced mesh and a set of merged
 * collision boxes. Changes to grid or sheet only mark the mesh dirty, and the next draw rebuilds
 * it, so OpenGL is not needed before then. The boxes are rebuilt at once when a solid tile is
 * written in a space; bulk changes hold g_rebuildTileColliders clear and rebuild once at the end.
 * Each rebuild also records which box covers each cell, and find_tiles and get_reach answer from
 * that record while the map stands unturned, falling back to Collider otherwise.
 */
#include "Graphics/Tilemap.h"

#include "Core/ComponentRegistry.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"
#include "Physics/BoxCollider.h"
#include "Physics/PhysicsDebugDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

bool g_rebuildTileColliders = true;

namespace {

const bool s_registered = register_component<Tilemap>("Tilemap");

// Clears g_rebuildTileColliders for its lifetime, and puts back what it was.
class HeldRebuild {
public:
    // Saving the old value lets holds nest: an inner one ends without switching rebuilds on under
    // an outer one.
    HeldRebuild() : m_was(g_rebuildTileColliders) { g_rebuildTileColliders = false; }
    ~HeldRebuild() { g_rebuildTileColliders = m_was; }
    HeldRebuild(const HeldRebuild&) = delete;
    HeldRebuild& operator=(const HeldRebuild&) = delete;

private:
    bool m_was;
};

// "[a, b]" of two integers.
bool read_int_pair(const rapidjson::Value& value, glm::ivec2& out) {
    // A number written with a fraction, such as 2.0, is not an int to rapidjson and fails the
    // pair. On failure out keeps its value.
    if (!value.IsArray() || value.Size() != 2 || !value[0].IsInt() || !value[1].IsInt()) {
        return false;
    }
    out = {value[0].GetInt(), value[1].GetInt()};
    return true;
}

rapidjson::Value int_pair(int a, int b, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    array.PushBack(a, allocator).PushBack(b, allocator);
    return array;
}

// Rows or columns cut or added (default-filled) at the end, or at the front so that the rest move on.
template <class T>
void resize_keeping(std::vector<T>& items, int count, bool atEnd, const T& fill) {
    const auto size = static_cast<std::ptrdiff_t>(items.size());
    // Signed, so that shrinking gives a negative count. At the front, 5 items cut to 3 give -2:
    // the first two go and old item 2 becomes item 0. Growing 3 to 5 puts two fills in front, and
    // old item 0 becomes item 2.
    const std::ptrdiff_t delta = count - size;
    if (atEnd) {
        items.resize(static_cast<size_t>(count), fill);
    } else if (delta < 0) {
        items.erase(items.begin(), items.begin() - delta);
    } else {
        items.insert(items.begin(), static_cast<size_t>(delta), fill);
    }
}

bool fits_int(float value) {
    // The upper test is strict because the largest int rounds up to 2147483648 as a float, which
    // no longer fits. The smallest int is exact as a float, so it may be included.
    return std::isfinite(value) && value >= static_cast<float>(std::numeric_limits<int>::min()) &&
           value < static_cast<float>(std::numeric_limits<int>::max());
}

} // namespace

Tilemap::Tilemap() = default;

Tilemap::Tilemap(const Tilemap& other)
    : BaseComponentChild<Tilemap, Collider>(), m_tiles(other.m_tiles), m_width(other.m_width),
      m_height(other.m_height) {
    // A source without a texture (the registry's prototype among them) hands on none, keeping OpenGL out of
    // copies made before there is a window; init gives the default then.
    if (other.m_textureName.empty()) {
        set_texture(other.m_texture, other.m_sheetColumns, other.m_sheetRows);
    } else {
        // Neither the mesh nor the boxes are copied: the copy starts dirty and without colliders.
        // Setting the name leaves the sheet size alone, so the size follows as a separate step.
        set_texture_name(other.m_textureName);
        set_sheet_size(other.get_sheet_size());
    }
}

Tilemap::~Tilemap() {
    // The boxes must leave the list of the map's Transform before their own Transforms are
    // destroyed with the member list.
    _release_colliders();
}

std::string Tilemap::_owner_name() const { return get_owner() ? get_owner()->get_name() : std::string(); }

// ---- JSON ----

void Tilemap::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        LOG_WARNING("Tilemap of object '", _owner_name(), "' is not a JSON object");
        return;
    }
    const auto warn = [this](const char* key) {
        LOG_WARNING("Invalid/No value for '", key, "' on object: '", _owner_name(), "'");
    };
    // The size is read before the cells, because _read_cells drops whatever lies outside the
    // current grid. Growing at the top and right keeps the coordinates of the cells already there.
    if (const auto it = value.FindMember("Tilemap Size"); it != value.MemberEnd()) {
        glm::ivec2 size;
        if (read_int_pair(it->value, size)) {
            resize(size.x, size.y, true, true);
        } else {
            warn("Tilemap Size");
        }
    }
    if (const auto it = value.FindMember("Spritesheet"); it != value.MemberEnd()) {
        if (it->value.IsString()) {
            const std::string name(it->value.GetString(), it->value.GetStringLength());
            if (TextureMgr::accept_texture_name(name, _owner_name())) {
                set_texture_name(name);
                // The old sheet's division does not apply to a new texture. Until "Spritesheet
                // Size" or a later call sets one, the 0 x 0 sheet gives no mesh and nothing is
                // drawn.
                set_sheet_size({0, 0});
            }
        } else {
            warn("Spritesheet");
        }
    }
    if (const auto it = value.FindMember("Spritesheet Size"); it != value.MemberEnd()) {
        glm::ivec2 size;
        if (read_int_pair(it->value, size)) {
            set_sheet_size(size);
        } else {
            warn("Spritesheet Size");
        }
    }
    if (const auto it = value.FindMember("Tilemap"); it != value.MemberEnd()) {
        if (it->value.IsArray()) {
            _read_cells(it->value);
        } else {
            warn("Tilemap");
        }
    }
    // _read_cells held the rebuild back, so the boxes are made here, once for all keys. Without a
    // Transform on the owner this makes none, and init builds them again later.
    _build_colliders();
}

void Tilemap::_read_cells(const rapidjson::Value& rows) {
    // Without the hold, a map already in a space would rebuild all its boxes for each solid cell
    // read.
    const HeldRebuild held;
    std::size_t outside = 0; // reported once: a row longer than the size would give an ERROR a cell
    for (rapidjson::SizeType y = 0; y < rows.Size(); ++y) {
        if (!rows[y].IsArray()) {
            LOG_WARNING("Tilemap of object '", _owner_name(), "': row ", y, " is not an array");
            continue;
        }
        const rapidjson::Value& row = rows[y];
        for (rapidjson::SizeType x = 0; x < row.Size(); ++x) {
            const rapidjson::Value& cell = row[x];
            // A short or malformed entry leaves the cell as it was, without a warning. Entries
            // after the second are ignored.
            if (!cell.IsArray() || cell.Size() < 2) {
                continue;
            }
            if (!cell[0].IsUint() || !cell[1].IsUint()) {
                LOG_WARNING("Tilemap of object '", _owner_name(), "': cell (", x, ", ", y,
                            ") is not two unsigned integers");
                continue;
            }
            // Tested here rather than left to the setters, which would each log an error for the
            // same cell.
            if (!_in_grid(x, y)) {
                ++outside;
                continue;
            }
            set_tile_texid(x, y, cell[0].GetUint());
            set_tile_colltype(x, y, cell[1].GetUint());
        }
    }
    if (outside > 0) {
        LOG_ERROR("Tilemap of object '", _owner_name(), "': ", outside, " cells lie outside its size (", m_width,
                  ", ", m_height, ") and are skipped");
    }
}

void Tilemap::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Tilemap Size", int_pair(m_width, m_height, allocator), allocator);
    // The name is copied into the allocator, since the document may outlive this map's string. The
    // keys are literals and are only referred to.
    value.AddMember("Spritesheet", rapidjson::Value(m_textureName.c_str(), allocator), allocator);
    value.AddMember("Spritesheet Size", int_pair(m_sheetColumns, m_sheetRows, allocator), allocator);
    rapidjson::Value rows(rapidjson::kArrayType);
    for (const std::vector<Tile>& row : m_tiles) {
        rapidjson::Value cells(rapidjson::kArrayType);
        for (const Tile& tile : row) {
            rapidjson::Value cell(rapidjson::kArrayType);
            // Sheet cell first, collision type second: _read_cells takes them by position.
            cell.PushBack(tile.m_texid, allocator).PushBack(tile.m_colltype, allocator);
            cells.PushBack(cell, allocator);
        }
        rows.PushBack(cells, allocator);
    }
    value.AddMember("Tilemap", rows, allocator);
}

// ---- Life cycle ----

void Tilemap::init() {
    // A sheet size set without a texture is replaced too: the default texture counts as one cell,
    // so only tiles with texid 0 show it.
    if (!m_texture) {
        set_texture(TextureMgr::get_instance().get_default_texture(), 1, 1);
    }
    {
        // The hold ends with this block, before the one build below, which does not depend on the
        // flag.
        const HeldRebuild held;
        _reapply_colltypes();
    }
    _build_colliders();
}

// ---- Grid ----

bool Tilemap::_check_size(int width, int height) const {
    // The product is taken as long long so that it cannot overflow. 4096 x 256 is exactly 1048576
    // cells and passes; 4096 x 257 keeps within the side limit but is refused.
    if (width <= MAX_SIDE && height <= MAX_SIDE && static_cast<long long>(width) * height <= MAX_CELLS) {
        return true;
    }
    LOG_ERROR("Tilemap of object '", _owner_name(), "': size (", width, ", ", height, ") is beyond the limit of ",
              MAX_SIDE, " a side and ", MAX_CELLS, " cells; the size stays (", m_width, ", ", m_height, ")");
    return false;
}

void Tilemap::set_size(glm::ivec2 size) {
    if (size.x < 0 || size.y < 0 || !_check_size(size.x, size.y)) {
        return;
    }
    // The boxes and m_cellBox still describe the old grid after this, which is why they carry
    // their own size in m_boxGridWidth and m_boxGridHeight.
    m_width = size.x;
    m_height = size.y;
    m_tiles.resize(static_cast<size_t>(m_height));
    for (std::vector<Tile>& row : m_tiles) {
        row.resize(static_cast<size_t>(m_width));
    }
    m_meshDirty = true;
}

// The types are applied again with the rebuild held, then the boxes are rebuilt once: a rebuild per solid
// tile gives the same boxes and stalls the editor for seconds on a large map. A map that had boxes rebuilds
// even when no solid tile is left, so no box stays where the tiles moved away.
void Tilemap::resize(int width, int height, bool rowsAtEnd, bool colsAtEnd) {
    // Everything is checked before the first change, so a refused size leaves grid, boxes and mesh
    // as they were.
    if (width < 0 || height < 0 || !_check_size(width, height)) {
        return;
    }
    m_width = width;
    m_height = height;
    // New rows are made at the new width while kept rows still have the old one. The loop below
    // evens out the kept rows and finds nothing to do in the new ones.
    resize_keeping(m_tiles, height, rowsAtEnd, std::vector<Tile>(static_cast<size_t>(width)));
    for (std::vector<Tile>& row : m_tiles) {
        resize_keeping(row, width, colsAtEnd, Tile());
    }
    bool solid = false;
    {
        const HeldRebuild held;
        solid = _reapply_colltypes();
    }
    const bool inSpace = get_owner() && get_owner()->get_space();
    // The local hold has ended by now, so the flag shows what the caller wants: inside a caller's
    // own hold no boxes are built here.
    if (inSpace && g_rebuildTileColliders && (solid || !m_colliderObjects.empty())) {
        _build_colliders();
    }
    m_meshDirty = true;
}

bool Tilemap::_reapply_colltypes() {
    bool solid = false;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const std::uint32_t type = m_tiles[static_cast<size_t>(y)][static_cast<size_t>(x)].m_colltype;
            // Type 0 cells are skipped. A type such as 2 is applied again but does not count as
            // solid in the result.
            if (type != 0) {
                set_tile_colltype(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), type);
                solid = solid || type == 1;
            }
        }
    }
    return solid;
}

void Tilemap::set_sheet_size(glm::ivec2 size) {
    // Sizes are taken unchecked; one that is not positive leaves the map without a mesh at the
    // next draw.
    m_sheetColumns = size.x;
    m_sheetRows = size.y;
    m_meshDirty = true;
}

void Tilemap::set_texture_name(const std::string& name) {
    m_texture = TextureMgr::get_instance().get_texture(name, TextureMgr::standard_params());
    m_textureName = name;
    m_meshDirty = true;
}

void Tilemap::set_texture(Texture* texture, int columns, int rows) {
    m_texture = texture;
    m_textureName = texture ? texture->get_path() : std::string();
    set_sheet_size({columns, rows});
}

bool Tilemap::_in_grid(std::uint32_t x, std::uint32_t y) const {
    // Both sizes are never negative, as set_size and resize refuse such values, so the casts keep
    // them. A caller's -1 turned unsigned becomes 4294967295 and falls outside.
    return x < static_cast<std::uint32_t>(m_width) && y < static_cast<std::uint32_t>(m_height);
}

std::string Tilemap::_outside_message(std::uint32_t x, std::uint32_t y) const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") outside of Tilemap (size = (" +
           std::to_string(m_width) + ", " + std::to_string(m_height) + "))";
}

std::uint32_t Tilemap::get_tile_texid(std::uint32_t x, std::uint32_t y) const {
    if (!_in_grid(x, y)) {
        LOG_ERROR(_outside_message(x, y));
        return Tile::EMPTY;
    }
    return m_tiles[y][x].m_texid;
}

void Tilemap::set_tile_texid(std::uint32_t x, std::uint32_t y, std::uint32_t id) {
    if (_in_grid(x, y)) {
        m_tiles[y][x].m_texid = id;
    } else {
        LOG_ERROR(_outside_message(x, y));
    }
    m_meshDirty = true;
}

void Tilemap::set_tile_colltype(std::uint32_t x, std::uint32_t y, std::uint32_t type) {
    m_meshDirty = true;
    if (!_in_grid(x, y)) {
        LOG_ERROR(_outside_message(x, y));
        return;
    }
    std::uint32_t& colltype = m_tiles[y][x].m_colltype;
    // Read before the new type is stored. True when either side is 1: 0 to 1 and 1 to 2 rebuild,
    // and so does writing 1 over 1, while 0 to 2 does not.
    const bool solidChanged = colltype == 1 || type == 1;
    colltype = type;
    // Outside a space only the type is stored; load and init build the boxes by themselves.
    if (solidChanged && g_rebuildTileColliders && get_owner() && get_owner()->get_space()) {
        _build_colliders();
    }
}

std::optional<glm::ivec2> Tilemap::world_to_tile(const glm::vec3& point) const {
    const Transform* transform = get_transform();
    if (!transform) {
        return std::nullopt;
    }
    const glm::mat4& matrix = transform->get_matrix();
    // A matrix with determinant 0 has no inverse, so no cell can be told for the point.
    if (glm::determinant(matrix) == 0.0f) {
        return std::nullopt;
    }
    const glm::vec4 local = glm::inverse(matrix) * glm::vec4(point, 1.0f);
    // The map spans -0.5 to 0.5 in its own frame; this stretches it to 0 to m_width. With 10
    // columns, local 0.13 gives 6.3 and so column 6.
    const float x = (local.x + 0.5f) * static_cast<float>(m_width);
    const float y = (local.y + 0.5f) * static_cast<float>(m_height);
    // Must come before the casts, which are undefined for NaN and for values beyond int.
    if (!fits_int(x) || !fits_int(y)) {
        return std::nullopt;
    }
    glm::ivec2 cell(static_cast<int>(x), static_cast<int>(y));
    // The cast cuts towards zero, which would put points just outside the left or bottom edge into
    // cell 0. With 10 columns, local -0.53 gives -0.3, cut to 0 and then moved to -1.
    cell.x -= local.x < -0.5f ? 1 : 0;
    cell.y -= local.y < -0.5f ? 1 : 0;
    return cell;
}

// ---- Drawing ----

std::vector<TileInstance> Tilemap::build_instances(const TileRows& tiles, int width, int height, int sheetColumns,
                                                   int sheetRows) {
    std::vector<TileInstance> instances;
    // These sizes are divisors below, and the sheet width also a modulus, so none may be zero.
    if (width <= 0 || height <= 0 || sheetColumns <= 0 || sheetRows <= 0) {
        return instances;
    }
    // Multiplied in 64 bits, as two large sheet sides can exceed 32. TileView::index must use the
    // same count and the same test, since it numbers the tiles this method emits.
    const auto cells = static_cast<std::uint64_t>(sheetColumns) * static_cast<std::uint64_t>(sheetRows);
    const auto columns = static_cast<std::uint32_t>(sheetColumns);
    float offsetY = 0.0f;
    for (int y = 0; y < height; ++y) {
        float offsetX = 0.0f;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t texid = tiles[static_cast<size_t>(y)][static_cast<size_t>(x)].m_texid;
            if (texid < cells) {
                const auto column = static_cast<float>(texid % columns);
                const auto row = static_cast<float>(texid / columns);
                // Sheet rows count from the top but texture coordinates from the bottom, so the
                // row is turned over. On a 4 x 2 sheet, texid 1 is column 1, row 0 and gives
                // (0.25, 0.5); texid 5 is column 1, row 1 and gives (0.25, 0).
                instances.push_back({{offsetX, offsetY},
                                     {column / static_cast<float>(sheetColumns),
                                      (static_cast<float>(sheetRows) - row - 1.0f) / static_cast<float>(sheetRows)}});
            }
            // Advances for empty tiles as well, so that a gap keeps its place.
            offsetX += 1.0f / static_cast<float>(width);
        }
        offsetY += 1.0f / static_cast<float>(height);
    }
    return instances;
}

void Tilemap::_build_mesh() {
    // Leaves the dirty mark set, so each draw comes back here until all four sizes are positive.
    if (m_width <= 0 || m_height <= 0 || m_sheetColumns <= 0 || m_sheetRows <= 0) {
        m_mesh.reset();
        return;
    }
    // The mesh is just the bottom left cell; each instance's offset moves it into place. With 4
    // columns a is -0.25, so the quad runs from -0.5 to -0.25.
    const float a = 1.0f / static_cast<float>(m_width) - 0.5f;
    const float b = 1.0f / static_cast<float>(m_height) - 0.5f;
    const float u = 1.0f / static_cast<float>(m_sheetColumns);
    const float v = 1.0f / static_cast<float>(m_sheetRows);
    m_mesh = std::make_unique<Mesh>(GL_TRIANGLE_STRIP,
                                    std::vector<glm::vec2>{{-0.5f, b}, {a, b}, {-0.5f, -0.5f}, {a, -0.5f}},
                                    std::vector<glm::vec2>{{0.0f, v}, {u, v}, {0.0f, 0.0f}, {u, 0.0f}},
                                    std::vector<std::uint16_t>{});
    const std::vector<TileInstance> instances =
        build_instances(m_tiles, m_width, m_height, m_sheetColumns, m_sheetRows);
    std::vector<glm::vec4> records;
    records.reserve(instances.size());
    for (const TileInstance& instance : instances) {
        // Position offset in x and y, sheet offset in z and w.
        records.emplace_back(instance.m_offset, instance.m_sheetOffset);
    }
    m_mesh->_add_instance_records(records, 2);
    m_mesh->set_instanced(static_cast<int>(records.size()));
    // Must take the same tiles, size and sheet as build_instances above, so that the counts match
    // the positions of the records.
    m_view.index(m_tiles, m_width, m_height,
                 static_cast<std::uint64_t>(m_sheetColumns) * static_cast<std::uint64_t>(m_sheetRows));
    m_meshDirty = false;
}

void Tilemap::draw() {
    Graphics& graphics = Graphics::get_instance();
    const Shader& shader = graphics.get_tilemap_shader();
    // Building here gathers many edits into one rebuild.
    if (m_meshDirty) {
        _build_mesh();
    }
    if (!m_mesh) {
        return;
    }
    if (is_debug_view_on(PhysicsDebugView::COLLIDERS)) {
        debug_draw();
    }
    const Transform* transform = get_transform();
    Camera* camera = Camera::get_current();
    if (!transform || !camera) {
        return;   // only a hand-made file leaves a map without its Transform
    }
    graphics._set_viewport(*camera);
    shader.use();
    const glm::mat4& model = transform->get_matrix();
    const glm::mat4& view = camera->get_view_matrix();
    const glm::mat4& projection = camera->get_projection_matrix();
    shader.set_uniform("model", model);
    shader.set_uniform("view", view);
    shader.set_uniform("projection", projection);
    // The sampler reads texture unit 0, the unit made active below.
    shader.set_uniform("sheet", 0);
    if (m_texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture->get_id());
    }
    glBindVertexArray(m_mesh->get_vertex_array());
    // The same three matrices the shader gets, so the cells chosen are those that end up on
    // screen. The program, texture and vertex array must be bound before this call, as the view
    // binds only its own command buffer.
    m_view.draw(*m_mesh, projection * view * model);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void Tilemap::debug_draw() const {
    for (const std::shared_ptr<Object>& object : m_colliderObjects) {
        if (const BoxCollider* box = object->get_component<BoxCollider>()) {
            box->debug_draw();
        }
    }
}

// ---- Collision boxes ----

std::vector<TileRect> Tilemap::find_rectangles(const TileRows& tiles, int width, int height) {
    // By first row: the rectangles in the order they were added.
    std::map<int, std::vector<TileRect>> byFirstRow;
    // By first and last row: the latest rectangle of those rows, the only one a run can still extend (an
    // older one ended before the column where the latest began). Searching the first row's list instead would
    // be quadratic on a map of many unmerged boxes.
    std::unordered_map<std::uint64_t, size_t> latest;
    const auto add_run = [&byFirstRow, &latest](int x, int y0, int y1) {
        std::vector<TileRect>& list = byFirstRow[y0];
        // First row in the upper 32 bits, last row in the lower, so that only runs of exactly the
        // same rows share a key.
        const std::uint64_t rows = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y0)) << 32) |
                                   static_cast<std::uint32_t>(y1);
        // A new key already holds the index at which the push below puts the rectangle.
        const auto [it, fresh] = latest.try_emplace(rows, list.size());
        // Merging needs the rectangle to end in the column just before. With a gap between, a new
        // one starts and takes over the key.
        if (!fresh && list[it->second].m_x1 == x - 1) {
            list[it->second].m_x1 = x;
            return;
        }
        it->second = list.size();
        list.push_back({x, y0, x, y1});
    };
    // Columns go left to right because add_run only extends to the right. Rows 0 to 2 solid in
    // columns 0 and 1, and rows 0 to 1 in column 2, give two rectangles: columns 0 to 1 with rows
    // 0 to 2, and column 2 with rows 0 to 1.
    for (int x = 0; x < width; ++x) {
        int start = -1;
        for (int y = 0; y < height; ++y) {
            const bool solid = tiles[static_cast<size_t>(y)][static_cast<size_t>(x)].m_colltype == 1;
            if (solid && start < 0) {
                start = y;
            } else if (!solid && start >= 0) {
                add_run(x, start, y - 1);
                start = -1;
            }
        }
        // A run that reaches the top row has no empty cell after it to close it.
        if (start >= 0) {
            add_run(x, start, height - 1);
        }
    }
    std::vector<TileRect> rects;
    // The ordered map gives ascending first rows, so the result does not depend on the hash order
    // of latest.
    for (const auto& [y0, list] : byFirstRow) {
        rects.insert(rects.end(), list.begin(), list.end());
    }
    return rects;
}

std::shared_ptr<Transform> Tilemap::_shared_transform() const {
    const Object* owner = get_owner();
    if (!owner) {
        return nullptr;
    }
    // Taken from the component table because the boxes' Transforms need shared ownership of their
    // parent to attach to it, not a plain pointer.
    const auto it = owner->get_components().find(Transform::static_type_id());
    return it == owner->get_components().end() ? nullptr : std::static_pointer_cast<Transform>(it->second);
}

void Tilemap::_build_colliders() {
    // 1. The old boxes go, out of the map's run-time children first.
    _release_colliders();
    // Emptied before the early returns below: an empty index makes _index_usable false, so no
    // query reads entries of boxes that are gone.
    m_cellBox.clear();
    const std::shared_ptr<Transform> mapTransform = _shared_transform();
    if (!mapTransform) {
        return;
    }
    const glm::vec2 scale = mapTransform->get_world_scale();
    if (scale.x == 0.0f || scale.y == 0.0f) {
        return;   // no box can be placed in a squashed map
    }
    // 2, 3. Runs and their merge.
    const std::vector<TileRect> rects = find_rectangles(m_tiles, m_width, m_height);
    // 4, 5. Placement and the objects, in the merge's order.
    const glm::mat4& matrix = mapTransform->get_matrix();
    const glm::vec2 cell(scale.x / static_cast<float>(m_width), scale.y / static_cast<float>(m_height));
    // The grid size is kept with the index, since set_size can change m_width and m_height while
    // these boxes stay.
    m_boxGridWidth = m_width;
    m_boxGridHeight = m_height;
    m_boxesUnturned = matrix[0][1] == 0.0f && matrix[1][0] == 0.0f;
    m_cellBox.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), -1);
    for (const TileRect& rect : rects) {
        // The mean of the first and last cells' lower left corners, half a cell short of the
        // middle; the position below adds that half. On an unturned map of scale 1 with 4 columns,
        // columns 1 to 2 give 1.5 / 4 - 0.5 = -0.125, and adding 0.125 gives 0.
        const glm::vec4 centre((static_cast<float>(rect.m_x0 + rect.m_x1) * 0.5f / static_cast<float>(m_width)) - 0.5f,
                               (static_cast<float>(rect.m_y0 + rect.m_y1) * 0.5f / static_cast<float>(m_height)) - 0.5f,
                               0.0f, 1.0f);
        const glm::vec4 world = matrix * centre;
        const glm::vec3 position(world.x + cell.x * 0.5f, world.y + cell.y * 0.5f, world.z);
        // The bounds are inclusive, so columns 1 to 2 are two cells wide.
        const glm::vec2 size(cell.x * static_cast<float>(rect.m_x1 - rect.m_x0 + 1),
                             cell.y * static_cast<float>(rect.m_y1 - rect.m_y0 + 1));
        auto object = std::make_shared<Object>("ColliderObj");
        const std::shared_ptr<Transform> transform = object->add_component<Transform>(position, size, 0.0f);
        // This link is how _release_colliders later finds the map's Transform.
        transform->set_parent_runtime(mapTransform, true);
        object->add_component<BoxCollider>();
        // The object goes only into this map's own list, so its components are initialised here;
        // the mark keeps init from running twice.
        for (const auto& [id, component] : object->get_components()) {
            if (!component->is_initialized()) {
                component->init();
                component->set_initialized(true);
            }
        }
        // The index the box will have once pushed. find_tiles hands it out as a position in the
        // list that get_tile_objects returns, so that order must not change without a new index.
        const int box = static_cast<int>(m_colliderObjects.size());
        for (int y = rect.m_y0; y <= rect.m_y1; ++y) {
            for (int x = rect.m_x0; x <= rect.m_x1; ++x) {
                // Each solid cell belongs to exactly one rectangle, so no entry is written twice.
                m_cellBox[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = box;
            }
        }
        m_colliderObjects.push_back(std::move(object));
    }
}

void Tilemap::_release_colliders() {
    // All at once: a box's Transform dying on its own searches the map's whole list of run-time children,
    // which would make a rebuild quadratic in the boxes. The boxes' parent is the map's Transform, reached
    // through them, since a dying map may already have lost its owner.
    std::vector<Transform*> boxes;
    boxes.reserve(m_colliderObjects.size());
    for (const std::shared_ptr<Object>& object : m_colliderObjects) {
        if (Transform* transform = object->get_component<Transform>()) {
            boxes.push_back(transform);
        }
    }
    if (!boxes.empty()) {
        if (Transform* parent = boxes.front()->get_parent()) {
            parent->_release_runtime_children(boxes);
        }
    }
    // Comes last, since boxes holds plain pointers that are valid only while these objects live.
    m_colliderObjects.clear();
}

bool Tilemap::_index_usable() const {
    const Transform* transform = get_transform();
    // Boxes built while the map was turned were not recorded as lying on its cells, so turning it
    // back later is not enough; they have to be rebuilt first.
    if (!transform || !m_boxesUnturned || m_cellBox.empty()) {
        return false;
    }
    const glm::mat4& matrix = transform->get_matrix();
    // Mirrored or half-turned maps are shut out by the sign tests, which also keep zero out of the
    // divisions by scale in find_tiles.
    return matrix[0][1] == 0.0f && matrix[1][0] == 0.0f && matrix[0][0] > 0.0f && matrix[1][1] > 0.0f;
}

// Unturned, the boxes lie on their cells (see find_tiles), so the grid holds them all; the margin is the one
// find_tiles reads as well.
Aabb Tilemap::get_reach(const Aabb& bounds) const {
    if (!_index_usable()) {
        return Collider::get_reach(bounds);
    }
    const glm::mat4& matrix = get_transform()->get_matrix();
    const glm::vec2 grid(static_cast<float>(m_boxGridWidth), static_cast<float>(m_boxGridHeight));
    // Half the map plus one cell on each side. With scale 8 and 4 columns that is 8 * (0.5 + 0.25)
    // = 6: 4 for the half map and 2 for a cell. The grid is not zero here, as a usable index has
    // at least one cell.
    const glm::vec2 half = glm::vec2(matrix[0][0], matrix[1][1]) * (0.5f + 1.0f / grid);
    return Aabb::from_centre(glm::vec2(matrix[3][0], matrix[3][1]), half);
}

// The boxes sit on their cells in the map's own frame for as long as it stays unturned (moved or scaled, they
// follow it), so the cells under the area, one cell wider all round, name every box that can touch it.
void Tilemap::find_tiles(const Aabb& area, std::vector<size_t>& out) const {
    if (!_index_usable()) {
        Collider::find_tiles(area, out);
        return;
    }
    out.clear();
    const glm::mat4& matrix = get_transform()->get_matrix();
    const glm::vec2 origin(matrix[3][0], matrix[3][1]);
    const glm::vec2 scale(matrix[0][0], matrix[1][1]);
    const glm::vec2 grid(static_cast<float>(m_boxGridWidth), static_cast<float>(m_boxGridHeight));
    // With the map at 0, scale 8 and 4 columns, world x = 1 gives (0.125 + 0.5) * 4 = 2.5, inside
    // column 2.
    const auto cell_of = [&](glm::vec2 world) { return ((world - origin) / scale + 0.5f) * grid; };
    // Taking the smaller and larger of both corners accepts an area whose corners are swapped.
    const glm::vec2 low = cell_of(glm::min(area.m_min, area.m_max));
    const glm::vec2 high = cell_of(glm::max(area.m_min, area.m_max));
    // Every comparison with NaN is false, so the negated form sends such an area out here, before
    // the casts.
    if (!(high.x >= -1.0f && high.y >= -1.0f && low.x <= grid.x + 1.0f && low.y <= grid.y + 1.0f)) {
        return;   // nowhere near (or not a number)
    }
    // Limited to just outside the grid before the cast, so a huge area stays within int. On 4
    // columns, an area from 2.5 to 3.2 looks at columns 1 to 3: one more on the left, and the
    // right one cut off at the edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::max(low.x, -1.0f))) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(std::max(low.y, -1.0f))) - 1);
    const int x1 = std::min(m_boxGridWidth - 1, static_cast<int>(std::min(high.x, grid.x + 1.0f)) + 1);
    const int y1 = std::min(m_boxGridHeight - 1, static_cast<int>(std::min(high.y, grid.y + 1.0f)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const int box = m_cellBox[static_cast<size_t>(y) * static_cast<size_t>(m_boxGridWidth) + static_cast<size_t>(x)];
            // A box over several cells is added once for each of them here, and cells without a
            // box hold -1.
            if (box >= 0) {
                out.push_back(static_cast<size_t>(box));
            }
        }
    }
    // Each box once, in list order, as a test of every box would meet them.
    std::sort(out.begin(), out.end());
    // std::unique drops only equal neighbours, so it depends on the sort before it.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
