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
    std::fill(m_flags.begin(), m_flags.end(), static_cast<unsigned char>(0));
    m_anyMoved = false;
    m_indexed = false;
}

void QuadTree::insert(int item, const Aabb& box) {
    if (item < 0) {
        return;
    }
    const size_t index = static_cast<size_t>(item);
    m_itemCount = std::max(m_itemCount, index + 1);
    if (m_flags.size() < m_itemCount) {
        m_flags.resize(m_itemCount, 0);
        m_boxes.resize(m_itemCount);
    }
    // An item inserted twice is stored under both boxes; only a descent finds what either reaches.
    m_flags[index] |= (m_flags[index] & INSERTED) ? UNINDEXED : INSERTED;
    m_boxes[index] = box;
    m_indexed = false;
    _insert(0, Entry{box, item});
}

void QuadTree::mark_moved(int item) {
    if (item < 0 || static_cast<size_t>(item) >= m_itemCount) {
        return;
    }
    m_flags[static_cast<size_t>(item)] |= MOVED;
    m_anyMoved = true;
}

void QuadTree::query(const Aabb& box, int self, std::vector<int>& out) const {
    out.clear();
    _start_query();
    _query<false>(0, box, self, -1, out);
}

void QuadTree::query_after(const Aabb& box, int self, std::vector<int>& out) const {
    out.clear();
    _start_query();
    if (_has_own_leaves(box, self)) {
        _query_own_leaves(box, self, out);
    } else {
        _query<true>(0, box, self, self, out);
    }
}

bool QuadTree::_has_own_leaves(const Aabb& box, int self) const {
    // An item still at the box it was stored with reaches exactly the leaves holding it: a query descends as
    // an insertion does.
    if (self < 0 || static_cast<size_t>(self) >= m_itemCount) {
        return false;
    }
    const size_t index = static_cast<size_t>(self);
    const Aabb& stored = m_boxes[index];
    return (m_flags[index] & (INSERTED | MOVED | UNINDEXED)) == INSERTED && stored.m_min == box.m_min &&
           stored.m_max == box.m_max;
}

void QuadTree::_query_own_leaves(const Aabb& box, int self, std::vector<int>& out) const {
    if (!m_indexed) {
        _index_leaves();
    }
    const size_t index = static_cast<size_t>(self);
    for (int i = m_firstLeaf[index]; i < m_firstLeaf[index + 1]; ++i) {
        const int leaf = m_leaves[static_cast<size_t>(i)];
        // The boxes kept on the way down to the leaf, as the descent would have met them.
        for (int node = m_keptAbove[static_cast<size_t>(leaf)]; node >= 0;) {
            _report<true>(m_kept[static_cast<size_t>(node)], box, self, self, out);
            const int parent = m_parent[static_cast<size_t>(node)];
            node = parent >= 0 ? m_keptAbove[static_cast<size_t>(parent)] : -1;
        }
        _report<true>(m_items[static_cast<size_t>(leaf)], box, self, self, out);
    }
}

void QuadTree::_index_leaves() const {
    // Children come after their parent, so one pass in node order sees every parent first.
    m_parent.assign(m_used, -1);
    m_keptAbove.assign(m_used, -1);
    m_firstLeaf.assign(m_itemCount + 1, 0);
    for (size_t node = 0; node < m_used; ++node) {
        const int parent = m_parent[node];
        m_keptAbove[node] = !m_kept[node].empty() ? static_cast<int>(node)
                            : parent >= 0         ? m_keptAbove[static_cast<size_t>(parent)]
                                                  : -1;
        const int first = m_nodes[node].m_firstChild;
        if (first >= 0) {
            std::fill_n(m_parent.begin() + first, 4, static_cast<int>(node));
            continue;
        }
        for (const auto* entries : {&m_kept[node], &m_items[node]}) {
            for (const Entry& entry : *entries) {
                ++m_firstLeaf[static_cast<size_t>(entry.m_item) + 1];
            }
        }
    }
    for (size_t item = 0; item < m_itemCount; ++item) {
        m_firstLeaf[item + 1] += m_firstLeaf[item];
    }
    m_leaves.resize(static_cast<size_t>(m_firstLeaf[m_itemCount]));
    m_nextLeaf.assign(m_firstLeaf.begin(), m_firstLeaf.end() - 1);
    for (size_t node = 0; node < m_used; ++node) {
        if (m_nodes[node].m_firstChild < 0) {
            for (const auto* entries : {&m_kept[node], &m_items[node]}) {
                for (const Entry& entry : *entries) {
                    m_leaves[static_cast<size_t>(m_nextLeaf[static_cast<size_t>(entry.m_item)]++)] =
                        static_cast<int>(node);
                }
            }
        }
    }
    m_indexed = true;
}

void QuadTree::_start_query() const {
    m_seen.resize(m_itemCount, 0);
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
    const auto append = [&out](const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) {
            out.push_back(entry.m_item);
        }
    };
    for (;;) {
        append(m_kept[index]);
        if (node->m_firstChild < 0) {
            break;
        }
        const int column = point.x <= node->m_centre.x ? 0 : 1;
        const int row = point.y >= node->m_centre.y ? 0 : 2;
        index = static_cast<size_t>(node->m_firstChild + row + column);
        node = &m_nodes[index];
    }
    append(m_items[index]);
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

void QuadTree::_insert(int index, const Entry& entry) {
    // By index, never by reference: a split appends nodes and may move them all (and the entry with them,
    // when it comes from a node's list, so a copy).
    const Entry item = entry;
    const Aabb& box = item.m_box;
    for (;;) {
        const int quadrant = _quadrant(index, box);
        if (quadrant == OUTSIDE) {
            return;
        }
        if (_keeps(index, box)) {
            _mark_kept_above_leaves(index, item.m_item);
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
        std::vector<Entry>& items = m_items[static_cast<size_t>(index)];
        if (node.m_depth > 0 && items.size() == static_cast<size_t>(m_capacity)) {
            _subdivide(index);
            continue;
        }
        items.push_back(item);
        return;
    }
}

void QuadTree::_mark_kept_above_leaves(int index, int item) {
    // Kept in a leaf, a box reaches just that leaf, like an item; kept higher up, it reaches leaves below that
    // do not hold it.
    if (m_nodes[static_cast<size_t>(index)].m_firstChild >= 0) {
        m_flags[static_cast<size_t>(item)] |= UNINDEXED;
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
    for (const Entry& entry : m_kept[static_cast<size_t>(index)]) {
        _mark_kept_above_leaves(index, entry.m_item);
    }
    const glm::vec2 centres[4] = {{c.x - half.x, c.y + half.y}, {c.x + half.x, c.y + half.y},
                                  {c.x - half.x, c.y - half.y}, {c.x + half.x, c.y - half.y}};
    for (size_t child = 0; child < 4; ++child) {
        _shape(first + child, centres[child], half, depth);
    }

    // The items move down through a shared stack: splits below may push (and move) it meanwhile.
    std::vector<Entry>& items = m_items[static_cast<size_t>(index)];
    const size_t base = m_moving.size();
    m_moving.insert(m_moving.end(), items.begin(), items.end());
    items.clear();
    const size_t end = m_moving.size();
    for (size_t i = base; i < end; ++i) {
        const Entry item = m_moving[i];
        const Aabb& box = item.m_box;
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

template <bool Touching>
void QuadTree::_query(int index, const Aabb& box, int self, int floor, std::vector<int>& out) const {
    const Node& node = m_nodes[static_cast<size_t>(index)];
    if (node.m_firstChild < 0) {
        // A leaf only needs to be reached: which of its quarters the box lies in does not matter.
        if (_reaches(node, box)) {
            _report<Touching>(m_kept[static_cast<size_t>(index)], box, self, floor, out);
            _report<Touching>(m_items[static_cast<size_t>(index)], box, self, floor, out);
        }
        return;
    }
    const int quadrant = _quadrant(index, box);
    if (quadrant == OUTSIDE) {
        return;
    }
    _report<Touching>(m_kept[static_cast<size_t>(index)], box, self, floor, out);
    if (quadrant == STRADDLES) {
        for (int child = 0; child < 4; ++child) {
            _query<Touching>(node.m_firstChild + child, box, self, floor, out);
        }
    } else {
        _query<Touching>(node.m_firstChild + quadrant, box, self, floor, out);
    }
}

template <bool Touching>
void QuadTree::_report(const std::vector<Entry>& entries, const Aabb& box, int self, int floor,
                       std::vector<int>& out) const {
    // Without branches: on a crowded leaf whether an item lies above the floor, touches the box or was seen
    // already is a coin toss each time. Every entry is written; only the wanted ones are counted.
    size_t count = out.size();
    out.resize(count + entries.size());
    int* const written = out.data();
    for (const Entry& entry : entries) {
        const int item = entry.m_item;
        bool wanted = (item > floor) & (item != self);
        if constexpr (Touching) {
            const Aabb& other = entry.m_box;
            wanted &= ((other.m_max.x >= box.m_min.x) & (box.m_max.x >= other.m_min.x) &
                       (other.m_max.y >= box.m_min.y) & (box.m_max.y >= other.m_min.y)) |
                      (m_anyMoved && (m_flags[static_cast<size_t>(item)] & MOVED));
        }
        unsigned& seen = m_seen[static_cast<size_t>(item)];
        const bool fresh = wanted & (seen != m_query);
        seen = fresh ? m_query : seen;
        written[count] = item;
        count += fresh;
    }
    out.resize(count);
}
