// QuadTree: the broad phase of a CollisionWorld over axis-aligned boxes. Items are the caller's indices (from 0)
// with a box each; the tree is cleared and refilled every pass, reusing its nodes so that a steady scene
// allocates nothing. A leaf splits when it already holds `capacity` items and may still go deeper; a box that
// straddles a centre line is stored in every child it reaches. A box wider or taller than a node's child stays
// in that node, apart from its items and never counted against the capacity, so a few huge boxes (a tile map
// reaches the whole plane) neither split the tree nor fill it: a fill builds at most a few nodes per box.
// Leaves hold each item beside its box, so the pass's query tests them without looking anything up, and finds
// the leaves of an item that has not moved from an index built once per fill instead of descending again.
#pragma once

#include "Physics/CollisionShapes.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

class QuadTree {
public:
    static constexpr int OUTSIDE = -1;     // get_quadrant: the box misses the node
    static constexpr int STRADDLES = 4;    // get_quadrant: the box lies in more than one child

    // Children are ordered top-left, top-right, bottom-left, bottom-right; y grows upward.
    QuadTree(int depth, int capacity, float centreX, float centreY, float width, float height);

    // Empties the tree down to its root leaf.
    void clear();
    // Stores `item` with its box; a box that misses the root is not stored.
    void insert(int item, const Aabb& box);
    // Replaces `out` with the items, other than `self`, of every leaf `box` reaches and the boxes kept in the
    // nodes above them: each once, in the order of the descent.
    void query(const Aabb& box, int self, std::vector<int>& out) const;
    // As query, keeping only the items above `self` (a pass in item order has tested the others already) whose
    // box touches `box`: the box they were inserted with, or any box once they are marked moved. In no
    // particular order.
    void query_after(const Aabb& box, int self, std::vector<int>& out) const;
    // The item's box changed since it was inserted: query_after reports it wherever it is stored, touching or
    // not, until the tree is cleared.
    void mark_moved(int item);
    // Appends every item of the leaf holding `point` and every box kept on the way down to it (left and top
    // children win on the centre lines); nothing when the point is outside the root.
    void query_point(glm::vec2 point, std::vector<int>& out) const;
    // Where `box` goes in the root: OUTSIDE, 0 to 3 (wholly in that child), or STRADDLES.
    int get_quadrant(const Aabb& box) const { return _quadrant(0, box); }
    // One outline per leaf, while the editor's quadtree view is on.
    void debug_draw() const;

    size_t get_node_count() const { return m_used; }
    size_t get_leaf_count() const;

private:
    // An item beside its box, so that a leaf's items are tested without looking anything up.
    struct Entry {
        Aabb m_box;
        int m_item = 0;
    };
    // What a descent reads, kept small; a node's items live apart, in m_items under the same index.
    struct Node {
        glm::vec2 m_centre{0.0f};
        float m_left = 0.0f, m_right = 0.0f, m_top = 0.0f, m_bottom = 0.0f;
        int m_depth = 0;         // levels still allowed below; 0 never splits
        int m_firstChild = -1;   // index of the first of four children; -1 in a leaf
    };

    void _shape(size_t node, glm::vec2 centre, glm::vec2 halfSize, int depth);
    int _quadrant(int node, const Aabb& box) const;
    static bool _reaches(const Node& node, const Aabb& box);   // touches it, edges included
    bool _keeps(int node, const Aabb& box) const;   // too big to hand down
    void _start_query() const;
    // Where each item is stored, found once per fill: a query for an item's own box is answered from it.
    void _index_leaves() const;
    bool _has_own_leaves(const Aabb& box, int self) const;
    void _query_own_leaves(const Aabb& box, int self, std::vector<int>& out) const;
    // Reports an item once per query, unless it is `self` or not above `floor`; when `Touching`, only an item
    // whose box touches `box` or that moved.
    template <bool Touching>
    void _report(const std::vector<Entry>& entries, const Aabb& box, int self, int floor,
                 std::vector<int>& out) const;
    void _insert(int node, const Entry& entry);
    void _subdivide(int node);
    void _mark_kept_above_leaves(int node, int item);
    template <bool Touching>
    void _query(int node, const Aabb& box, int self, int floor, std::vector<int>& out) const;

    int m_capacity;
    std::vector<Node> m_nodes;    // m_nodes[0] is the root; only the first m_used are in the tree
    std::vector<std::vector<Entry>> m_items;   // by node
    std::vector<std::vector<Entry>> m_kept;    // by node: the boxes too big for its children
    size_t m_used = 1;
    size_t m_itemCount = 0;       // one past the highest item inserted
    std::vector<Entry> m_moving;  // items on their way down while a leaf splits
    // By item, since the last clear: the box it was inserted with, and what happened to it.
    enum ItemFlag : unsigned char { INSERTED = 1, MOVED = 2, UNINDEXED = 4 };
    std::vector<Aabb> m_boxes;
    std::vector<unsigned char> m_flags;
    bool m_anyMoved = false;
    // The leaf index: by item, the leaves holding it (m_leaves[m_firstLeaf[item]] up to the next item's first);
    // by node, its parent and the nearest node at or above it that keeps boxes (-1: none).
    mutable bool m_indexed = false;
    mutable std::vector<int> m_firstLeaf;
    mutable std::vector<int> m_leaves;
    mutable std::vector<int> m_parent;
    mutable std::vector<int> m_keptAbove;
    mutable std::vector<int> m_nextLeaf;   // scratch of the indexing
    mutable std::vector<unsigned> m_seen;   // by item: the query that last reported it
    mutable unsigned m_query = 0;
};
