/*
 * Turns mouse input into picking, moving and resizing of the selected object, and the arrow keys
 * into turns of its emitter. Each frame, update first decides whether a press grabs an edge; the
 * grabbed edges, kept until release, then choose between resizing and the path that moves and
 * picks. A drag writes to the Transform on every frame and notes its start values on the first, so
 * that the release can push one undoable command from start to end. Hit tests work in screen
 * pixels with y downward, changes in world units on the object's own depth plane.
 */
#include "Editor/Tools/SelectionTool.h"

#include "Core/EngineState.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Core/Utils.h"
#include "Editor/Commands/CommandGroup.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Windows/EditorWindow.h"
#include "Editor/LevelEditor.h"
#include "Editor/Commands/SetFunctionCommand.h"
#include "Editor/Tools/ToolSetters.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/Tilemap.h"
#include "Graphics/Window.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cmath>
#include <limits>

namespace {

constexpr float TURN_SPEED = 1.0471976f;   // radians a second: 60 degrees
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float SCROLL_STEP = 0.5f;        // world units a frame while the mouse is at the window's edge
constexpr float SHORT_RAY = 5.0f;
constexpr float LONG_RAY = 10.0f;

bool is_finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// An emitter direction that can be drawn and turned: finite and not zero.
bool usable_direction(glm::vec2 direction) { return is_finite(direction) && glm::dot(direction, direction) > 0.0f; }

// The screen offset in the frame of an object turned by `rotation` (screen y runs downward).
glm::vec2 to_object_frame(glm::vec2 offset, float rotation) {
    // Undoes the object's turn with y pointing down. At 90 degrees c is 0 and s is 1, so an offset
    // of (0, -10), straight up on screen, becomes (10, 0): the object's right side.
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    return {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
}

// The object's screen centre and its size in pixels.
struct ScreenRect {
    glm::vec2 m_centre;
    glm::vec2 m_size;
};

ScreenRect screen_rect(const Transform& transform, const glm::vec3& position, Camera& camera) {
    // The world scale serves as the object's width and height in world units; how many pixels that
    // makes depends on the depth in `position`.
    const glm::vec2 scale = transform.get_world_scale();
    return {glm::vec2(camera.world_to_screen(position)),
            glm::vec2(camera.world_to_screen_size(scale.x, scale.y, position.z))};
}

// A tile that is in the grid and shows a sheet cell.
bool filled_tile_at(const Tilemap& tilemap, const glm::vec3& point) {
    // The point may map to no cell or to one outside the grid; both are turned away before the
    // cell indexes the tile rows below.
    const std::optional<glm::ivec2> cell = tilemap.world_to_tile(point);
    const glm::ivec2 size = tilemap.get_size();
    if (!cell || cell->x < 0 || cell->y < 0 || cell->x >= size.x || cell->y >= size.y) {
        return false;
    }
    const glm::ivec2 sheet = tilemap.get_sheet_size();
    const long long cells = static_cast<long long>(sheet.x) * sheet.y;
    const std::uint32_t texid = tilemap.get_tiles()[static_cast<size_t>(cell->y)][static_cast<size_t>(cell->x)].m_texid;
    // Compared in 64 bits, so a large unsigned id can't turn negative and the product can't
    // overflow an int. On a sheet of 8 by 4, ids 0 to 31 show a cell and 32 upward count as empty.
    return static_cast<long long>(texid) < cells;
}

} // namespace

// Returns the edges as bits, two of them at a corner, and 0 both inside the rectangle and beyond
// the margin. For a size of 100 by 60, no rotation and a margin of 10, offset (55, 0) gives RIGHT,
// (55, -35) gives RIGHT and TOP, and (20, 10) as well as (60, 0) give 0.
int SelectionTool::grab_edges(glm::vec2 offset, glm::vec2 size, float rotation, float margin) {
    const glm::vec2 local = to_object_frame(offset, rotation);
    const glm::vec2 half = size * 0.5f;
    // Written as a negated "inside" test so that a NaN offset or size, for which every comparison
    // is false, grabs nothing.
    if (!(std::abs(local.x) < half.x + margin && std::abs(local.y) < half.y + margin)) {
        return 0;
    }
    int edges = 0;
    edges |= local.x < -half.x ? LEFT : 0;
    edges |= local.x > half.x ? RIGHT : 0;
    edges |= local.y > half.y ? BOTTOM : 0;
    edges |= local.y < -half.y ? TOP : 0;
    return edges;
}

// The border itself counts as a hit, and a NaN offset or size misses.
bool SelectionTool::hits(glm::vec2 offset, glm::vec2 size, float rotation) {
    const glm::vec2 local = to_object_frame(offset, rotation);
    return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f;
}

// The dragged edge follows the mouse while the opposite one stays: the size takes the whole
// motion, the centre half of it. With scale (4, 2), RIGHT, motion (1, 0) and no rotation, the
// scale becomes (5, 2) and the centre moves by 0.5, so the right edge goes from 2 to 3 and the
// left stays at -2. Motion along an axis without a grabbed edge is dropped.
SelectionTool::ResizeStep SelectionTool::resize_step(int edges, glm::vec2 scale, glm::vec2 motion, float rotation) {
    const glm::vec2 along = rotated(motion, -rotation);
    glm::vec2 shift(0.0f);
    if (edges & (LEFT | RIGHT)) {
        scale.x += edges & RIGHT ? along.x : -along.x;
        shift.x = along.x * 0.5f;
    }
    if (edges & (TOP | BOTTOM)) {
        scale.y += edges & TOP ? along.y : -along.y;
        shift.y = along.y * 0.5f;
    }
    return {scale, rotated(shift, rotation)};
}

// Repairs a step whose scale was not stored as asked, keeping the edge opposite the grabbed one in
// place. Say RIGHT is dragged from scale 0.5 to an asked -0.2 and 0.1 is stored: the excess is
// 0.3, so the centre goes back by 0.15 and the cursor by 0.3. An axis with no grabbed edge gets
// sign -1, which has no effect while its scale was stored as asked.
SelectionTool::Collapse SelectionTool::collapse_correction(int edges, glm::vec2 asked, glm::vec2 stored,
                                                           float rotation) {
    const glm::vec2 excess = stored - asked;
    const glm::vec2 sign(edges & RIGHT ? 1.0f : -1.0f, edges & TOP ? 1.0f : -1.0f);
    return {rotated(sign * excess * 0.5f, rotation), rotated(sign * excess, rotation)};
}

std::shared_ptr<Object> SelectionTool::pick(const std::vector<std::shared_ptr<Object>>& objects, Camera& camera,
                                            glm::vec2 mouse) {
    std::shared_ptr<Object> best;
    // lowest() is the most negative float; min() would be the smallest positive one and would shut
    // out objects at depth zero or below.
    float bestDepth = std::numeric_limits<float>::lowest();
    for (const std::shared_ptr<Object>& object : objects) {
        const Transform* transform = object->get_component<Transform>();
        if (!transform) {
            continue;
        }
        const glm::vec3 position = transform->get_world_position();
        // The greatest depth wins, and at equal depth the object earlier in the list stays.
        // Testing this first spares the projection for objects that can't win.
        if (!(position.z > bestDepth)) {
            continue;
        }
        // A tile map's cells all lie in its rectangle, so most objects are settled by the rectangle alone.
        const ScreenRect rect = screen_rect(*transform, position, camera);
        if (!hits(mouse - rect.m_centre, rect.m_size, transform->get_world_rotation())) {
            continue;
        }
        const Tilemap* tilemap = object->get_component<Tilemap>();
        // An empty tile lets the click through to whatever lies behind the map, because `best` is
        // left as it was.
        if (!tilemap || filled_tile_at(*tilemap, camera.screen_to_world(mouse.x, mouse.y, position.z))) {
            best = object;
            bestDepth = position.z;
        }
    }
    return best;
}

void SelectionTool::update(glm::vec2 mouse, glm::vec2 previousMouse) {
    LevelEditor& editor = LevelEditor::get_instance();
    // 1. The tile sheet belongs to the tile-map tool.
    editor.close_window("TilemapWindow");
    Camera* camera = Camera::get_current();
    if (!camera) {
        return;
    }
    const InputMgr& input = InputMgr::get_instance();
    const std::shared_ptr<Object> selected = editor.get_selection();
    // A locked selection counts as having no transform, which switches off grabbing, resizing,
    // moving and the gizmo together.
    Transform* transform =
        selected && !editor.is_selection_locked() ? selected->get_component<Transform>() : nullptr;
    const bool overUi = editor.is_mouse_over_ui();
    const bool free = !overUi && !ImGui::IsAnyItemActive();
    // 2. A click on or just outside an edge of the selection grabs it.
    if (input.mouse_pressed(GLFW_MOUSE_BUTTON_LEFT)) {
        // Every press starts from a clean state, even when the release of an earlier drag was
        // never seen here.
        m_grabbedEdges = 0;
        m_resizing = false;
        if (transform && free) {
            const ScreenRect rect = screen_rect(*transform, transform->get_world_position(), *camera);
            m_grabbedEdges = grab_edges(mouse - rect.m_centre, rect.m_size, transform->get_world_rotation(),
                                        static_cast<float>(m_handleMargin));
        }
    }
    if (m_grabbedEdges != 0) {
        // 3. Resizing by the grabbed edges, recorded when the button comes up.
        if (input.mouse_down(GLFW_MOUSE_BUTTON_LEFT) && transform) {
            // Being over the UI is not tested here, so a resize under way goes on when the mouse
            // crosses a panel.
            _resize(*transform, *camera, mouse, previousMouse);
        } else if (input.mouse_released(GLFW_MOUSE_BUTTON_LEFT)) {
            _end_resize(transform);
        }
    } else {
        // 4. Moving, recorded when the button comes up; a click picks.
        if (input.mouse_down(GLFW_MOUSE_BUTTON_LEFT) && transform && free) {
            _move(*transform, *camera, mouse, previousMouse);
        }
        // Unlike the move itself, the release doesn't ask for `free`: a drag that ends over a
        // panel is still recorded.
        if (input.mouse_released(GLFW_MOUSE_BUTTON_LEFT) && m_moving) {
            _end_move(transform);
        }
        if (input.mouse_pressed(GLFW_MOUSE_BUTTON_LEFT) && !overUi) {
            if (const std::shared_ptr<Object> picked =
                    pick(EngineState::get_instance().m_gameSpace.get_object_mgr()->get_objects(), *camera, mouse)) {
                editor.select_object(false, picked);
            } else {
                editor.clear_selection();
            }
            // Ends any move noted so far, so that the next _move takes the start position and grab
            // offset of the object selected now. Otherwise undo could send it to where another
            // object's drag began.
            m_moving = false;
        }
    }
    // 5. The gizmo and the emitter's direction, for the selection as it is now.
    const std::shared_ptr<Object> shown = editor.get_selection();
    Transform* shownTransform = shown && !editor.is_selection_locked() ? shown->get_component<Transform>() : nullptr;
    if (shownTransform) {
        _draw_gizmo(*shown, *shownTransform, *camera);
        _turn_emitter(*shown);
    }
}

void SelectionTool::_resize(Transform& transform, Camera& camera, glm::vec2 mouse, glm::vec2 previousMouse) {
    const glm::vec3 position = transform.get_world_position();
    const glm::vec2 scale = transform.get_world_scale();
    // Must run before the first write below, since these are the values that undo returns to.
    if (!m_resizing) {
        m_resizeStartPosition = position;
        m_resizeStartScale = scale;
        m_resizing = true;
    }
    // Both mouse points are projected onto the object's depth, so their difference is the motion
    // in world units on its plane.
    const glm::vec2 at(camera.screen_to_world(mouse.x, mouse.y, position.z));
    const glm::vec2 from(camera.screen_to_world(previousMouse.x, previousMouse.y, position.z));
    // A point that can't be projected skips this frame only; the drag and its start values stay.
    if (!is_finite(at) || !is_finite(from)) {
        return;
    }
    const float rotation = transform.get_world_rotation();
    const ResizeStep step = resize_step(m_grabbedEdges, scale, at - from, rotation);
    transform.set_world_scale(step.m_scale);
    glm::vec2 centre = glm::vec2(position) + step.m_centreShift;
    // Read back because the transform may keep a different scale from the one it was given, and
    // the centre shift computed above is right only for the asked one.
    const glm::vec2 stored = transform.get_world_scale();
    if (stored != step.m_scale) {
        const Collapse collapse = collapse_correction(m_grabbedEdges, step.m_scale, stored, rotation);
        centre += collapse.m_centreShift;
        // The cursor moves along with the corrected edge; left behind, it would no longer be on
        // the edge it drags.
        const glm::vec3 cursor = camera.world_to_screen(glm::vec3(at + collapse.m_cursorShift, position.z));
        LevelEditor::get_instance().warp_cursor(glm::vec2(cursor));
    }
    transform.set_world_position(glm::vec3(centre, position.z));
}

void SelectionTool::_end_resize(Transform* transform) {
    m_grabbedEdges = 0;
    // The edge was pressed but no resize frame ran, so there are no start values to record.
    if (!m_resizing) {
        return;
    }
    m_resizing = false;
    if (!transform) {
        return;
    }
    // Position and scale go into one group, so a single undo restores both. Each command takes the
    // present value first and the one from the start of the drag second.
    auto group = std::make_shared<CommandGroup>();
    group->add(std::make_shared<SetFunctionCommand<Transform, glm::vec3>>(
        set_transform_position, transform, transform->get_world_position(), m_resizeStartPosition));
    group->add(std::make_shared<SetFunctionCommand<Transform, glm::vec2>>(
        set_transform_scale, transform, transform->get_world_scale(), m_resizeStartScale));
    CommandHistory::get_instance().push(group, "Scale Object");
}

void SelectionTool::_move(Transform& transform, Camera& camera, glm::vec2 mouse, glm::vec2 previousMouse) {
    const glm::vec3 position = transform.get_world_position();
    const glm::vec3 at = camera.screen_to_world(mouse.x, mouse.y, position.z);
    const glm::vec3 from = camera.screen_to_world(previousMouse.x, previousMouse.y, position.z);
    if (!is_finite(glm::vec2(at)) || !is_finite(glm::vec2(from))) {
        return;
    }
    // Both points lie on the object's plane: only a depth drag changes the depth.
    glm::vec3 motion(at.x - from.x, at.y - from.y, 0.0f);
    if (!m_moving) {
        // Where the button went down: the first frame's motion is part of the drag.
        m_grabOffset = from - position;
        m_moveStartPosition = position;
        m_moving = true;
    }
    // While Control is held, a drag upward (positive world y) lowers the depth. The object's
    // screen point is projected back at the new depth, and x and y follow it.
    if (InputMgr::get_instance().key_down(GLFW_KEY_LEFT_CONTROL)) {
        // Up and down change the depth; the object stays where it shows and the cursor stays put.
        motion.z = -motion.y;
        const glm::vec3 shown = camera.world_to_screen(position);
        const glm::vec3 there = camera.screen_to_world(shown.x, shown.y, position.z + motion.z);
        motion.x = there.x - position.x;
        motion.y = there.y - position.y;
        LevelEditor::get_instance().warp_cursor({mouse.x, previousMouse.y});
    }
    // At the window's edges the camera scrolls and the object travels with it.
    const Window& window = Window::get_instance();
    const glm::vec2 last(static_cast<float>(window.get_width() - 1), static_cast<float>(window.get_height() - 1));
    glm::vec2 scroll(0.0f);
    // A window with no width or height makes `last` -1, and any mouse position from -1 up would
    // then count as being at the far edge.
    if (last.x > 0.0f && last.y > 0.0f) {
        scroll.x = mouse.x <= 0.0f ? -SCROLL_STEP : mouse.x >= last.x ? SCROLL_STEP : 0.0f;
        scroll.y = mouse.y <= 0.0f ? SCROLL_STEP : mouse.y >= last.y ? -SCROLL_STEP : 0.0f;
    }
    if (scroll != glm::vec2(0.0f)) {
        // Camera and object get the same offset, so without snapping the object keeps its place
        // relative to the view.
        camera.set_pos(camera.get_pos() + glm::vec3(scroll, 0.0f));
        camera.set_dirty();
        motion += glm::vec3(scroll, 0.0f);
    }
    // Snapping works from the cursor less the grab offset, not from the frame's motion: a step of
    // 0.1 from 2 would be floored back to 2 every time. Grabbed at (2.4, 3.3), an object at (2, 3)
    // has offset (0.4, 0.3); with the cursor at (4.1, 3.9) it lands on (3, 3). Depth is not
    // snapped.
    const glm::vec3 target = LevelEditor::get_instance().is_snapping()
                                 ? glm::vec3(std::floor(at.x - m_grabOffset.x), std::floor(at.y - m_grabOffset.y),
                                             position.z + motion.z)
                                 : position + motion;
    set_transform_position(&transform, target);
}

void SelectionTool::_end_move(Transform* transform) {
    m_moving = false;
    // A drag that ends exactly where it began leaves no entry in the history.
    if (!transform || transform->get_world_position() == m_moveStartPosition) {
        return;
    }
    CommandHistory::get_instance().push(
        std::make_shared<SetFunctionCommand<Transform, glm::vec3>>(set_transform_position, transform,
                                                                   transform->get_world_position(),
                                                                   m_moveStartPosition),
        "Move Object");
}

void SelectionTool::_draw_gizmo(const Object& object, const Transform& transform, Camera& camera) const {
    Graphics& graphics = Graphics::get_instance();
    const glm::vec3 position = transform.get_world_position();
    const float margin = static_cast<float>(m_handleMargin);
    // The pixel margin is converted at the object's depth and added to the full size, so half of
    // it falls on either side.
    const glm::vec2 border(camera.screen_to_world_offset(margin, margin, position.z));
    graphics.queue_debug_draw(&Graphics::debug_rect_rotated, position, transform.get_world_scale() + border,
                              transform.get_world_rotation(), glm::vec3(0.0f, 1.0f, 0.0f));
    const ParticleEmitter* emitter = object.get_component<ParticleEmitter>();
    if (!emitter || !usable_direction(emitter->get_emit_direction())) {
        return;
    }
    const glm::vec2 direction = emitter->get_emit_direction();
    // The variance is in degrees to each side: 30 puts the two short rays 30 degrees left and
    // right of the long one.
    const float spread = emitter->m_emitDirectionVariance * DEGREES_TO_RADIANS;
    const glm::vec3 black(0.0f);
    graphics.queue_debug_draw(&Graphics::debug_ray, position, direction, LONG_RAY, black);
    graphics.queue_debug_draw(&Graphics::debug_ray, position, rotated(direction, -spread), SHORT_RAY, black);
    graphics.queue_debug_draw(&Graphics::debug_ray, position, rotated(direction, spread), SHORT_RAY, black);
}

void SelectionTool::_turn_emitter(Object& object) {
    ParticleEmitter* emitter = object.get_component<ParticleEmitter>();
    // Arrow keys belong to the active widget while there is one, for example to move a text
    // cursor.
    if (!emitter || ImGui::IsAnyItemActive() || !usable_direction(emitter->get_emit_direction())) {
        return;
    }
    const InputMgr& input = InputMgr::get_instance();
    // Scaled by the frame time, so the turning speed doesn't depend on the frame rate: at 1/60
    // second a step is about 0.0175 radians, or one degree.
    const float step = LevelEditor::get_dt() * TURN_SPEED;
    float angle = 0.0f;
    angle += input.key_down(GLFW_KEY_LEFT) ? step : 0.0f;
    angle -= input.key_down(GLFW_KEY_RIGHT) ? step : 0.0f;
    // Both keys together cancel out to exactly zero and push nothing.
    if (angle == 0.0f || !std::isfinite(angle)) {
        return;
    }
    // The turned direction is handed over only inside the command, one for each frame the key is
    // held; `before` is what its undo restores.
    const glm::vec2 before = emitter->get_emit_direction();
    CommandHistory::get_instance().push(std::make_shared<SetFunctionCommand<ParticleEmitter, glm::vec2>>(
                                            set_emit_direction, emitter, rotated(before, angle), before),
                                        "Change ParticleEmitter Emit Direction");
}
