#include "Physics/QuadTree.h"

#include "Physics/PhysicsDebugDraw.h"

#include <algorithm>

namespace {
const glm::vec3 LEAF_COLOUR(0.0f, 1.0f, 0.0f);
}   // namespace

QuadTree::QuadTree(int depth, int capacity, float centreX, float centreY, float width, float height)
    : m_capacity(capacity), m_nodes(1), m_items(1), m_kept(1) {
    _shape(0, glm::vec2(centreX, centreY), glm::vec2(width, height) * 0.5f, depth);
}

void QuadTree::clear() {
    m_nodes[0].m_firstChild = -1;
    m_items[0].clear();
    m_kept[0].clear();
    m_used = 1;
}

void QuadTree::insert(int item, const Aabb& box) {
    if (item < 0) {
        return;
    }
    if (static_cast<size_t>(item) >= m_boxes.size()) {
        m_boxes.resize(static_cast<size_t>(item) + 1);
    }
    m_boxes[static_cast<size_t>(item)] = box;
    _insert(0, item);
}

void QuadTree::query(const Aabb& box, int self, std::vector<int>& out) const {
    out.clear();
    _start_query();
    _query(0, box, self, -1, out);
}

void QuadTree::query_after(const Aabb& box, int self, std::vector<int>& out) const {
    out.clear();
    _start_query();
    _query(0, box, self, self, out);
}

void QuadTree::_start_query() const {
    m_seen.resize(m_boxes.size(), 0);
    if (++m_query == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0u);
        m_query = 1;
    }
}

void QuadTree::query_point(glm::vec2 point, std::vector<int>& out) const {
    size_t index = 0;
    const Node* node = &m_nodes[0];
    if (point.x < node->m_left || point.x > node->m_right || point.y < node->m_bottom || point.y > node->m_top) {
        return;
    }
    for (;;) {
        out.insert(out.end(), m_kept[index].begin(), m_kept[index].end());
        if (node->m_firstChild < 0) {
            break;
        }
        const int column = point.x <= node->m_centre.x ? 0 : 1;
        const int row = point.y >= node->m_centre.y ? 0 : 2;
        index = static_cast<size_t>(node->m_firstChild + row + column);
        node = &m_nodes[index];
    }
    out.insert(out.end(), m_items[index].begin(), m_items[index].end());
}

void QuadTree::debug_draw() const {
    for (size_t i = 0; i < m_used; ++i) {
        const Node& node = m_nodes[i];
        if (node.m_firstChild < 0) {
            const glm::vec2 size(node.m_right - node.m_left, node.m_top - node.m_bottom);
            queue_debug_rect(glm::vec3(node.m_centre, 0.0f), size, LEAF_COLOUR);
        }
    }
}

size_t QuadTree::get_leaf_count() const {
    return static_cast<size_t>(std::count_if(m_nodes.begin(), m_nodes.begin() + static_cast<std::ptrdiff_t>(m_used),
                                             [](const Node& node) { return node.m_firstChild < 0; }));
}

void QuadTree::_shape(size_t index, glm::vec2 centre, glm::vec2 halfSize, int depth) {
    Node& node = m_nodes[index];
    node.m_centre = centre;
    node.m_left = centre.x - halfSize.x;
    node.m_right = centre.x + halfSize.x;
    node.m_top = centre.y + halfSize.y;
    node.m_bottom = centre.y - halfSize.y;
    node.m_depth = depth;
    node.m_firstChild = -1;
    m_items[index].clear();
    m_kept[index].clear();
}

bool QuadTree::_keeps(int index, const Aabb& box) const {
    // Wider or taller than a child: no child could hold it whole, and handing it down would store it along
    // its whole outline, splitting every leaf there as deep as the tree goes.
    const Node& node = m_nodes[static_cast<size_t>(index)];
    const glm::vec2 size = box.m_max - box.m_min;
    return (size.x > (node.m_right - node.m_left) * 0.5f) | (size.y > (node.m_top - node.m_bottom) * 0.5f);
}

bool QuadTree::_reaches(const Node& node, const Aabb& box) {
    return (box.m_max.x >= node.m_left) & (box.m_min.x <= node.m_right) & (box.m_min.y <= node.m_top) &
           (box.m_max.y >= node.m_bottom);
}

int QuadTree::_quadrant(int index, const Aabb& box) const {
    // Without branches: on scattered boxes every test below would be a coin toss for the branch predictor.
    const Node& node = m_nodes[static_cast<size_t>(index)];
    const float l = box.m_min.x, r = box.m_max.x, b = box.m_min.y, t = box.m_max.y;
    const bool overlaps = _reaches(node, box);
    const bool inTop = (b >= node.m_centre.y) & (t <= node.m_top);
    const bool inBottom = (t <= node.m_centre.y) & (b >= node.m_bottom);
    const bool inLeft = (r <= node.m_centre.x) & (l >= node.m_left);
    const bool inRight = (l >= node.m_centre.x) & (r <= node.m_right);
    // Left before right and top before bottom, as for a box that lies on a centre line.
    const int child = (inRight & !inLeft) + 2 * (inBottom & !inTop);
    const int quadrant = ((inLeft | inRight) & (inTop | inBottom)) ? child : STRADDLES;
    return overlaps ? quadrant : OUTSIDE;
}

void QuadTree::_insert(int index, int item) {
    // By index, never by reference: a split appends nodes and may move them all.
    const Aabb box = m_boxes[static_cast<size_t>(item)];
    for (;;) {
        const int quadrant = _quadrant(index, box);
        if (quadrant == OUTSIDE) {
            return;
        }
        if (_keeps(index, box)) {
            m_kept[static_cast<size_t>(index)].push_back(item);
            return;
        }
        const Node& node = m_nodes[static_cast<size_t>(index)];
        if (node.m_firstChild >= 0) {
            if (quadrant == STRADDLES) {
                const int first = node.m_firstChild;
                for (int child = 0; child < 4; ++child) {
                    _insert(first + child, item);
                }
                return;
            }
            index = node.m_firstChild + quadrant;
            continue;
        }
        std::vector<int>& items = m_items[static_cast<size_t>(index)];
        if (node.m_depth > 0 && items.size() == static_cast<size_t>(m_capacity)) {
            _subdivide(index);
            continue;
        }
        items.push_back(item);
        return;
    }
}

void QuadTree::_subdivide(int index) {
    const size_t first = m_used;
    m_used += 4;
    if (m_nodes.size() < m_used) {
        m_nodes.resize(m_used);
        m_items.resize(m_used);
        m_kept.resize(m_used);
    }
    Node& node = m_nodes[static_cast<size_t>(index)];
    const glm::vec2 half((node.m_right - node.m_left) * 0.25f, (node.m_top - node.m_bottom) * 0.25f);
    const glm::vec2 c = node.m_centre;
    const int depth = node.m_depth - 1;
    node.m_firstChild = static_cast<int>(first);
    const glm::vec2 centres[4] = {{c.x - half.x, c.y + half.y}, {c.x + half.x, c.y + half.y},
                                  {c.x - half.x, c.y - half.y}, {c.x + half.x, c.y - half.y}};
    for (size_t child = 0; child < 4; ++child) {
        _shape(first + child, centres[child], half, depth);
    }

    // The items move down through a shared stack: splits below may push (and move) it meanwhile.
    std::vector<int>& items = m_items[static_cast<size_t>(index)];
    const size_t base = m_moving.size();
    m_moving.insert(m_moving.end(), items.begin(), items.end());
    items.clear();
    const size_t end = m_moving.size();
    for (size_t i = base; i < end; ++i) {
        const int item = m_moving[i];
        const Aabb& box = m_boxes[static_cast<size_t>(item)];
        const int quadrant = _quadrant(index, box);
        if (quadrant >= 0 && quadrant < 4) {
            _insert(static_cast<int>(first) + quadrant, item);
        } else if (quadrant == STRADDLES) {
            for (int child = 0; child < 4; ++child) {
                if (_quadrant(static_cast<int>(first) + child, box) == STRADDLES) {
                    _insert(static_cast<int>(first) + child, item);
                }
            }
        }
    }
    m_moving.resize(base);
}

void QuadTree::_query(int index, const Aabb& box, int self, int floor, std::vector<int>& out) const {
    const Node& node = m_nodes[static_cast<size_t>(index)];
    if (node.m_firstChild < 0) {
        // A leaf only needs to be reached: which of its quarters the box lies in does not matter.
        if (_reaches(node, box)) {
            _report(m_kept[static_cast<size_t>(index)], self, floor, out);
            _report(m_items[static_cast<size_t>(index)], self, floor, out);
        }
        return;
    }
    const int quadrant = _quadrant(index, box);
    if (quadrant == OUTSIDE) {
        return;
    }
    _report(m_kept[static_cast<size_t>(index)], self, floor, out);
    if (quadrant == STRADDLES) {
        for (int child = 0; child < 4; ++child) {
            _query(node.m_firstChild + child, box, self, floor, out);
        }
    } else {
        _query(node.m_firstChild + quadrant, box, self, floor, out);
    }
}

void QuadTree::_report(const std::vector<int>& items, int self, int floor, std::vector<int>& out) const {
    for (const int item : items) {
        if (item <= floor || item == self) {
            continue;
        }
        unsigned& seen = m_seen[static_cast<size_t>(item)];
        if (seen != m_query) {
            seen = m_query;
            out.push_back(item);
        }
    }
}
