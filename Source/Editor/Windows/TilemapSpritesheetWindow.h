// TilemapSpritesheetWindow: the editor window "TilemapWindow", the spritesheet of the tile map being painted
// as a grid of buttons, one per sheet cell; the chosen cell and "Add Colliders" are what the tile-map tool
// paints with. The tile-map tool opens it and names the map; the selection tool closes it. Owned by the
// LevelEditor's window map.
#pragma once

#include "Editor/Windows/EditorWindow.h"

#include <memory>

class Tilemap;

class TilemapSpritesheetWindow : public EditorWindow {
public:
    TilemapSpritesheetWindow(glm::vec2 position, glm::vec2 size);

    // Nothing once the map is gone.
    void display_window() override;

    void set_tilemap(std::weak_ptr<Tilemap> tilemap) { m_tilemap = std::move(tilemap); }
    std::shared_ptr<Tilemap> get_tilemap() const { return m_tilemap.lock(); }
    bool get_add_colliders() const { return m_addColliders; }
    void set_add_colliders(bool add) { m_addColliders = add; }
    int get_selected_tile() const { return m_selectedTile; }   // index in the sheet, left to right, top down

private:
    std::weak_ptr<Tilemap> m_tilemap;
    bool m_addColliders = false;
    int m_selectedTile = 0;
};
