// SelectionTool: the editor tool "Select". A click picks the object under the mouse (the greatest depth wins);
// dragging moves the selection (Left Control drags it in depth), dragging one of its edges resizes it with the
// opposite edge fixed; each gesture becomes one undo entry when the button comes up. It draws the selection
// gizmo and turns a selected particle emitter with the arrow keys. Owned by the LevelEditor's tool map.
#pragma once

#include "Editor/Tools/EditorTool.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class Camera;
class Object;
class Transform;

class SelectionTool : public EditorTool {
public:
    // The grabbed edges, as seen on screen.
    enum Edge : int { LEFT = 1, RIGHT = 2, TOP = 4, BOTTOM = 8 };

    // One resize step: the world scale asked for and how far the centre moves in the world.
    struct ResizeStep {
        glm::vec2 m_scale{0.0f};
        glm::vec2 m_centreShift{0.0f};
    };
    // Where a collapsed size puts things right: the centre's and the cursor's world shift.
    struct Collapse {
        glm::vec2 m_centreShift{0.0f};
        glm::vec2 m_cursorShift{0.0f};
    };

    explicit SelectionTool(int handleMargin = 5) : m_handleMargin(handleMargin) {}

    void update(glm::vec2 mouse, glm::vec2 previousMouse) override;

    // The edges grabbed by a click at `offset` pixels from the object's screen centre, for an object of
    // `size` pixels turned by `rotation`; 0 inside it or farther out than the margin.
    static int grab_edges(glm::vec2 offset, glm::vec2 size, float rotation, float margin);
    // Whether `offset` pixels from the screen centre lies inside the turned rectangle.
    static bool hits(glm::vec2 offset, glm::vec2 size, float rotation);
    // The grabbed edges follow the world motion of the mouse; the opposite edges stay.
    static ResizeStep resize_step(int edges, glm::vec2 scale, glm::vec2 motion, float rotation);
    // A size asked below 0 was stored as 0: the centre goes back onto the fixed edge, the cursor onto the
    // collapsed one.
    static Collapse collapse_correction(int edges, glm::vec2 asked, glm::vec2 stored, float rotation);
    // The object of `objects` under the mouse with the greatest depth (the first of equal ones); a tile map
    // only through a tile that is not empty. Null for none.
    static std::shared_ptr<Object> pick(const std::vector<std::shared_ptr<Object>>& objects, Camera& camera,
                                        glm::vec2 mouse);

    int get_grabbed_edges() const { return m_grabbedEdges; }

private:
    void _resize(Transform& transform, Camera& camera, glm::vec2 mouse, glm::vec2 previousMouse);
    void _end_resize(Transform* transform);
    void _move(Transform& transform, Camera& camera, glm::vec2 mouse, glm::vec2 previousMouse);
    void _end_move(Transform* transform);
    void _draw_gizmo(const Object& object, const Transform& transform, Camera& camera) const;
    static void _turn_emitter(Object& object);

    int m_handleMargin;   // pixels outside the edges that still grab them

    // The gesture in progress, kept from frame to frame.
    int m_grabbedEdges = 0;
    bool m_resizing = false;
    glm::vec3 m_resizeStartPosition{0.0f};
    glm::vec2 m_resizeStartScale{0.0f};
    bool m_moving = false;
    glm::vec3 m_grabOffset{0.0f};   // where the drag began minus the object's world position then
    glm::vec3 m_moveStartPosition{0.0f};
};
