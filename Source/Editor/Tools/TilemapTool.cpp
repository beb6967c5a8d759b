/*
 * Turns the left button into brush strokes on the selected tile map, or creates a map when the
 * selection has none. Once per frame update chooses between the two; _paint turns the mouse
 * position into a cell and writes it through set_tile, after _grow_to has enlarged the map if the
 * cell lies beyond the border. The arithmetic of growing sits in grow, which changes nothing
 * itself; _grow_to applies its result to the transform and the tiles together, since one without
 * the other would displace the old tiles.
 */
#include "Editor/Tools/TilemapTool.h"

#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Core/Utils.h"
#include "Editor/Commands/AddObjectCommand.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Commands/CommandTarget.h"
#include "Editor/LevelEditor.h"
#include "Editor/Windows/TilemapSpritesheetWindow.h"
#include "Graphics/Camera.h"
#include "Graphics/Tilemap.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// World width and height of a whole new map, not of one tile: grow also treats the scale as the
// full extent.
constexpr float NEW_MAP_SCALE = 15.0f;

std::shared_ptr<TilemapSpritesheetWindow> sheet_window() {
    // Null when no window is registered under this name or it has another type, so callers must
    // test the result.
    return std::dynamic_pointer_cast<TilemapSpritesheetWindow>(LevelEditor::get_instance().get_window("TilemapWindow"));
}

bool inside(const Tilemap& tilemap, glm::ivec2 cell) {
    const glm::ivec2 size = tilemap.get_size();
    return cell.x >= 0 && cell.y >= 0 && cell.x < size.x && cell.y < size.y;
}

// Writes only what differs: repainting a cell as it is must not rebuild the collision boxes.
void set_tile(Tilemap& tilemap, glm::ivec2 cell, std::uint32_t texid, std::uint32_t colltype) {
    // The cell must have passed inside: a negative coordinate would wrap to a huge index here.
    const auto x = static_cast<std::uint32_t>(cell.x);
    const auto y = static_cast<std::uint32_t>(cell.y);
    // Rows come first in the tile array. The tile is taken as a copy, so the last test below still
    // compares with the old values after the setters have run.
    const Tile tile = tilemap.get_tiles()[y][x];
    if (tile.m_texid != texid) {
        tilemap.set_tile_texid(x, y, texid);
    }
    if (tile.m_colltype != colltype) {
        tilemap.set_tile_colltype(x, y, colltype);
    }
    // Painting is not in the history, but it is an edit a save must keep.
    if (tile.m_texid != texid || tile.m_colltype != colltype) {
        CommandHistory::get_instance().mark_changed();
    }
}

// Columns (or rows) to add so that `cell` lies within `size`.
long long cells_to_add(int size, int cell) {
    // With size 4, cell -2 needs 2 more, cell 5 needs 5 + 1 - 4 = 2, and cell 3 needs none. The
    // sum is done in long long because an extreme cell would overflow an int.
    return cell < 0 ? -static_cast<long long>(cell) : cell >= size ? static_cast<long long>(cell) + 1 - size : 0;
}

} // namespace

TilemapTool::Growth TilemapTool::grow(glm::ivec2 size, glm::vec2 scale, float rotation, glm::ivec2 cell) {
    Growth growth;
    growth.m_size = size + glm::ivec2(static_cast<int>(cells_to_add(size.x, cell.x)),
                                      static_cast<int>(cells_to_add(size.y, cell.y)));
    // The scale grows in proportion to the cells, so a tile keeps its world size. Example: 4x3
    // cells at scale (8, 6) and cell (-2, 1) give 6x3 cells at scale (12, 6).
    growth.m_scale = scale * glm::vec2(growth.m_size) / glm::vec2(size);
    const glm::vec2 toward(cell.x < 0 ? -1.0f : 1.0f, cell.y < 0 ? -1.0f : 1.0f);
    // Moving the centre by half the added extent toward the new cells keeps the opposite edge in
    // place. In the example above the shift is (12 - 8) * 0.5 * -1 = -2 along the map's own x
    // axis: the right edge was at 4 and is now at -2 + 6 = 4.
    growth.m_centreShift = rotated((growth.m_scale - scale) * 0.5f * toward, rotation);
    growth.m_rowsAtEnd = cell.y >= 0;
    growth.m_columnsAtEnd = cell.x >= 0;
    return growth;
}

void TilemapTool::update(glm::vec2 mouse, glm::vec2 /*previousMouse*/) {
    Camera* camera = Camera::get_current();
    if (!camera) {
        return;
    }
    LevelEditor& editor = LevelEditor::get_instance();
    const InputMgr& input = InputMgr::get_instance();
    const bool pressed = input.mouse_pressed(GLFW_MOUSE_BUTTON_LEFT);
    if (pressed) {
        m_growthRefused = false;
    }
    const std::shared_ptr<Object> selected = editor.get_selection();
    Tilemap* tilemap = selected ? selected->get_component<Tilemap>() : nullptr;
    if (!tilemap) {
        if (pressed && !editor.is_mouse_over_ui()) {
            _create_tilemap(*camera, mouse);
        }
        return;
    }
    Transform* transform = selected->get_component<Transform>();
    if (!transform || editor.is_selection_locked()) {
        return;
    }
    if (const std::shared_ptr<TilemapSpritesheetWindow> sheet = sheet_window()) {
        // Opened only when closed, because open runs the window's on_open hook each time it is
        // called.
        if (!sheet->is_open()) {
            sheet->open();
        }
        sheet->set_tilemap(weak_component(tilemap));
    }
    // A widget that is being held, such as a slider, keeps the button to itself even after the
    // mouse has left its window.
    if ((pressed || input.mouse_down(GLFW_MOUSE_BUTTON_LEFT)) && !editor.is_mouse_over_ui() &&
        !ImGui::IsAnyItemActive()) {
        _paint(*tilemap, *transform, *camera, mouse);
    }
}

void TilemapTool::_paint(Tilemap& tilemap, Transform& transform, Camera& camera, glm::vec2 mouse) {
    // A map without cells or squashed flat has no cell to paint.
    const glm::ivec2 size = tilemap.get_size();
    const glm::vec2 scale = transform.get_world_scale();
    if (size.x <= 0 || size.y <= 0 || scale.x == 0.0f || scale.y == 0.0f) {
        return;
    }
    // Unprojected at the map's own depth, so that the point lies in the map's plane.
    const glm::vec3 point = camera.screen_to_world(mouse.x, mouse.y, transform.get_world_position().z);
    std::optional<glm::ivec2> cell = tilemap.world_to_tile(point);
    if (!cell) {
        return;
    }
    // Erasing never grows the map; a cell outside it is ignored.
    if (InputMgr::get_instance().key_down(GLFW_KEY_LEFT_CONTROL)) {
        if (inside(tilemap, *cell)) {
            set_tile(tilemap, *cell, Tile::EMPTY, 0);
        }
        return;
    }
    if (!inside(tilemap, *cell)) {
        if (!_grow_to(tilemap, transform, *cell)) {
            return;
        }
        // Growth at the low end renumbers the cells: after two columns are added on the left, cell
        // -2 has become cell 0. The same world point is therefore looked up again, and checked
        // again in case rounding puts it just outside.
        cell = tilemap.world_to_tile(point);
        if (!cell || !inside(tilemap, *cell)) {
            return;
        }
    }
    const std::shared_ptr<TilemapSpritesheetWindow> sheet = sheet_window();
    const std::uint32_t texid = sheet ? static_cast<std::uint32_t>(sheet->get_selected_tile()) : 0;
    set_tile(tilemap, *cell, texid, sheet && sheet->get_add_colliders() ? 1 : 0);
}

bool TilemapTool::_grow_to(Tilemap& tilemap, Transform& transform, glm::ivec2 cell) {
    const glm::ivec2 size = tilemap.get_size();
    const long long columns = cells_to_add(size.x, cell.x);
    const long long rows = cells_to_add(size.y, cell.y);
    const long long width = size.x + columns;
    const long long height = size.y + rows;
    // The sides are tested before the product, and all of it before grow narrows the counts to
    // int.
    if (columns > MAX_GROWTH || rows > MAX_GROWTH || width > Tilemap::MAX_SIDE || height > Tilemap::MAX_SIDE ||
        width * height > Tilemap::MAX_CELLS) {
        // A held button comes here every frame; the flag limits the warning to one until the next
        // press.
        if (!m_growthRefused) {
            const Object* owner = tilemap.get_owner();
            LOG_WARNING("Tilemap of object '", owner ? owner->get_name() : std::string(), "': painting at (",
                        cell.x, ", ", cell.y, ") would grow it from (", size.x, ", ", size.y, ") to (", width,
                        ", ", height, "); a map grows by at most ", MAX_GROWTH, " tiles a side at a time");
            m_growthRefused = true;
        }
        return false;
    }
    // Computed from the old scale and size, so it must come before the setters below.
    const Growth growth = grow(size, transform.get_world_scale(), transform.get_world_rotation(), cell);
    transform.set_world_scale(growth.m_scale);
    transform.set_world_position(transform.get_world_position() + glm::vec3(growth.m_centreShift, 0.0f));
    tilemap.resize(growth.m_size.x, growth.m_size.y, growth.m_rowsAtEnd, growth.m_columnsAtEnd);
    return true;
}

void TilemapTool::_create_tilemap(Camera& camera, glm::vec2 mouse) {
    const glm::vec3 at = camera.screen_to_world(mouse.x, mouse.y, 0.0f);
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
        return;
    }
    auto object = std::make_shared<Object>("New Tilemap");
    Transform* transform = object->add_component<Transform>().get();
    transform->set_world_position(glm::vec3(at.x, at.y, 0.0f));
    transform->set_world_scale(glm::vec2(NEW_MAP_SCALE));
    transform->set_world_rotation(0.0f);
    object->add_component<Tilemap>();
    CommandHistory::get_instance().push(std::make_shared<AddObjectCommand>(object, true), "Create Tilemap");
    LevelEditor::get_instance().select_object(false, object);
}
