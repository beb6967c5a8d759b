/*
 * Lays out the sheet's cells as rows of image buttons and keeps the index of the last one clicked.
 * Drawing locks the weak map pointer, derives the columns from the window's width and the rows
 * from the cell count, and lets a list clipper pick the rows to build. The window's columns are
 * independent of the sheet's: a cell's place in the picture comes from its index and the sheet's
 * size alone.
 */
#include "Editor/Windows/TilemapSpritesheetWindow.h"

#include "Graphics/Texture.h"
#include "Graphics/Tilemap.h"

#include <imgui.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr float CELL_WIDTH = 88.0f;   // pixels a column takes at least
constexpr float BUTTON_SIZE = 64.0f;

ImTextureID texture_id(const Texture* texture) {
    return texture ? reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture->get_id())) : ImTextureID();
}

} // namespace

TilemapSpritesheetWindow::TilemapSpritesheetWindow(glm::vec2 position, glm::vec2 size)
    : EditorWindow(position, size, "", nullptr, false, false) {}

void TilemapSpritesheetWindow::display_window() {
    const std::shared_ptr<Tilemap> tilemap = m_tilemap.lock();
    if (!tilemap) {
        return;
    }
    ImGui::Checkbox("Add Colliders", &m_addColliders);
    if (ImGui::BeginChild("Spritesheet", ImVec2(0.0f, 0.0f), false)) {
        const glm::ivec2 sheet = tilemap->get_sheet_size();
        // A sheet with a zero or negative side counts as no cells, so the loops never reach the
        // divisions by sheet.x.
        const long long cells = sheet.x > 0 && sheet.y > 0 ? static_cast<long long>(sheet.x) * sheet.y : 0;
        const float width = ImGui::GetContentRegionAvail().x;
        // A width of 400 gives 4 columns of 100 pixels; one below 88 still gives 1, which keeps
        // the divisions by columns valid.
        const int columns = std::max(1, static_cast<int>(width / CELL_WIDTH));
        const float columnWidth = width / static_cast<float>(columns);
        const ImTextureID image = texture_id(tilemap->get_texture());
        // Only the rows in view are laid out: a sheet may hold very many cells.
        const long long rows = (cells + columns - 1) / columns;
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(std::min<long long>(rows, INT_MAX)),
                      BUTTON_SIZE + ImGui::GetStyle().ItemSpacing.y);
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                for (int column = 0; column < columns; ++column) {
                    const long long i = static_cast<long long>(row) * columns + column;
                    if (i >= cells) {
                        break;
                    }
                    if (column > 0) {
                        ImGui::SameLine(static_cast<float>(column) * columnWidth);
                    }
                    const float c = static_cast<float>(i % sheet.x);
                    const float r = static_cast<float>(i / sheet.x);
                    const float across = static_cast<float>(sheet.x);
                    const float down = static_cast<float>(sheet.y);
                    // The buttons share one texture, so the index is what tells their ImGui IDs
                    // apart.
                    ImGui::PushID(static_cast<int>(i));
                    // Row 0 of the sheet is at v = 1. On a 4 by 2 sheet, cell 5 is column 1, row
                    // 1: u runs from 0.25 to 0.5 and v from 0.5 to 0. Padding 0 keeps the button
                    // at the row height given to the clipper.
                    if (ImGui::ImageButton(image, ImVec2(BUTTON_SIZE, BUTTON_SIZE),
                                           ImVec2(c / across, 1.0f - r / down),
                                           ImVec2((c + 1.0f) / across, 1.0f - (r + 1.0f) / down), 0)) {
                        m_selectedTile = static_cast<int>(std::min<long long>(i, INT_MAX));
                    }
                    if (ImGui::IsItemHovered()) {
                        ImGui::SetTooltip("Selected Tile ID: %lld", i);
                    }
                    ImGui::PopID();
                }
            }
        }
    }
    // ImGui requires EndChild even when BeginChild returned false.
    ImGui::EndChild();
}
