// TilemapTool: the editor tool "Tilemap". With a tile map selected it shows the map's spritesheet window and
// paints the chosen tile where the left button is (Left Control erases), growing the map to reach a cell
// beyond its border; with none selected a click creates "New Tilemap" there. Painting, erasing and growing
// are not recorded in the undo history; creating a map is. Owned by the LevelEditor's tool map.
#pragma once

#include "Editor/Tools/EditorTool.h"

#include <glm/glm.hpp>

class Camera;
class Tilemap;
class Transform;

class TilemapTool : public EditorTool {
public:
    // A growth that adds more columns or rows than this at once is refused with a warning: a click far off a
    // map of small tiles would ask for millions of cells.
    static constexpr int MAX_GROWTH = 256;

    // The map grown to reach a cell: its new size, world scale and the centre's world shift; which ends the
    // old tiles stay at.
    struct Growth {
        glm::ivec2 m_size{0};
        glm::vec2 m_scale{0.0f};
        glm::vec2 m_centreShift{0.0f};
        bool m_rowsAtEnd = true;
        bool m_columnsAtEnd = true;
    };

    void update(glm::vec2 mouse, glm::vec2 previousMouse) override;

    // How a map of `size` cells and world `scale`, turned by `rotation`, grows so that `cell` lies inside it
    // and the old tiles keep their places. The size must be positive.
    static Growth grow(glm::ivec2 size, glm::vec2 scale, float rotation, glm::ivec2 cell);

private:
    void _paint(Tilemap& tilemap, Transform& transform, Camera& camera, glm::vec2 mouse);
    bool _grow_to(Tilemap& tilemap, Transform& transform, glm::ivec2 cell);
    static void _create_tilemap(Camera& camera, glm::vec2 mouse);

    bool m_growthRefused = false;   // warned once for this stroke
};
