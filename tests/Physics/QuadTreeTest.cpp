// The broad phase on plain boxes: when leaves split, that straddling items are reported once, that nothing
// outside the root is stored, and that a query never misses an overlapping neighbour.
#include "Physics/QuadTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The root is centred on the origin and reaches 2500 each way. clip_to_root and the whole-tree
// queries of half size 2500 repeat that extent, so they must change along with it.
QuadTree make_world_tree() { return QuadTree(8, 2, 0.0f, 0.0f, 5000.0f, 5000.0f); }

Aabb square(glm::vec2 centre, float half) { return Aabb::from_centre(centre, glm::vec2(half)); }

// The part of a box inside the root square, where alone the tree can see it.
Aabb clip_to_root(const Aabb& box) {
    // A box spanning x 2480 to 2600 becomes 2480 to 2500. Two boxes that meet only beyond the edge
    // therefore don't count as neighbours the tree has to find.
    return {glm::max(box.m_min, glm::vec2(-2500.0f)), glm::min(box.m_max, glm::vec2(2500.0f))};
}

}   // namespace

TEST(QuadTree, ALeafSplitsWhenAThirdItemArrives) {
    QuadTree tree = make_world_tree();
    tree.insert(0, square({100, 100}, 1));
    tree.insert(1, square({200, 200}, 1));
    EXPECT_EQ(tree.get_node_count(), 1u);
    // All three boxes lie in the top-right quadrant, so one split of the root does not part them.
    // The check asks for more than one node, not an exact count.
    tree.insert(2, square({300, 300}, 1));
    EXPECT_GT(tree.get_node_count(), 1u);
    std::vector<int> found;
    tree.query(square({0, 0}, 2500), -1, found);
    EXPECT_EQ(found.size(), 3u);

    tree.clear();
    EXPECT_EQ(tree.get_node_count(), 1u);
    // The vector still holds three ids here, so an empty result also shows that a query replaces
    // what was in it.
    tree.query(square({0, 0}, 2500), -1, found);
    EXPECT_TRUE(found.empty());
}

TEST(QuadTree, AStraddlingItemIsReportedOnceAndNeverToItself) {
    QuadTree tree = make_world_tree();
    // Enough small items in every quadrant to split the root, and one big box over its centre.
    int next = 0;
    for (const glm::vec2 corner : {glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
        for (int i = 0; i < 3; ++i) {
            // The centres lie 10, 15 and 20 out along each diagonal, giving ids 0 to 11. All of
            // them fit inside the query of half size 40 below.
            tree.insert(next++, square(corner * (10.0f + 5.0f * static_cast<float>(i)), 1));
        }
    }
    const int big = next;
    tree.insert(big, square({0, 0}, 30));
    EXPECT_EQ(tree.get_quadrant(square({0, 0}, 30)), QuadTree::STRADDLES);

    std::vector<int> found;
    tree.query(square({0, 0}, 40), -1, found);
    EXPECT_EQ(std::count(found.begin(), found.end(), big), 1);
    // next was not advanced for the big box, so the total is next + 1: twelve small ones and the
    // big one, 13.
    EXPECT_EQ(found.size(), static_cast<size_t>(next + 1));

    tree.query(square({0, 0}, 30), big, found);
    EXPECT_EQ(std::count(found.begin(), found.end(), big), 0);
}

TEST(QuadTree, BoxesOutsideTheRootAreNotStored) {
    QuadTree tree = make_world_tree();
    tree.insert(0, square({3000, 0}, 1));
    tree.insert(1, square({2000, 0}, 1));
    EXPECT_EQ(tree.get_quadrant(square({3000, 0}, 1)), QuadTree::OUTSIDE);
    std::vector<int> found;
    // This area covers item 0 completely, so only its never having been stored can leave the
    // result empty.
    tree.query(square({3000, 0}, 2), -1, found);
    EXPECT_TRUE(found.empty());
    tree.query_point({3000, 0}, found);
    EXPECT_TRUE(found.empty());
}

TEST(QuadTree, PointQueriesFavourLeftAndTopOnCentreLines) {
    QuadTree tree = make_world_tree();
    tree.insert(0, square({-100, 100}, 1));   // top-left
    tree.insert(1, square({100, 100}, 1));    // top-right
    tree.insert(2, square({-100, -100}, 1));  // bottom-left
    tree.insert(3, square({100, -100}, 1));   // bottom-right
    struct Case { const char* name; glm::vec2 point; int item; };
    const Case cases[] = {
        {"the centre", {0, 0}, 0},
        {"on the vertical line, below", {0, -50}, 2},
        {"on the horizontal line, right", {50, 0}, 1},
        {"inside bottom-right", {100, -100}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> found;
        // A point query returns the items of the leaf it lands in, not just boxes containing the
        // point: (0, 0) touches none of the four, yet yields item 0.
        tree.query_point(c.point, found);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], c.item);
    }
}

TEST(QuadTree, DeepestLeavesHoldAPileBeyondCapacity) {
    QuadTree tree = make_world_tree();
    for (int i = 0; i < 20; ++i) {
        // Identical boxes can't be parted by any number of splits, so splitting has to stop and a
        // leaf must take more than its usual two.
        tree.insert(i, square({7, 7}, 0.5f));
    }
    std::vector<int> found;
    tree.query(square({7, 7}, 0.5f), 0, found);
    EXPECT_EQ(found.size(), 19u);
}

TEST(QuadTree, QueriesFindEveryOverlappingBox) {
    // Against brute force over many random boxes, some big enough to straddle, reused over two fills.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-2600.0f, 2600.0f), size(0.5f, 120.0f);
    QuadTree tree = make_world_tree();
    for (int fill = 0; fill < 2; ++fill) {
        std::vector<Aabb> boxes;
        for (int i = 0; i < 600; ++i) {
            boxes.push_back(square({place(random), place(random)}, size(random)));
        }
        tree.clear();
        for (size_t i = 0; i < boxes.size(); ++i) {
            tree.insert(static_cast<int>(i), boxes[i]);
        }
        std::vector<int> found;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (tree.get_quadrant(boxes[i]) == QuadTree::OUTSIDE) {
                continue;
            }
            tree.query(boxes[i], static_cast<int>(i), found);
            std::vector<int> sorted = found;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "duplicate for " << i;
            for (size_t j = 0; j < boxes.size(); ++j) {
                if (j != i && clip_to_root(boxes[i]).overlaps(clip_to_root(boxes[j]))) {
                    ASSERT_TRUE(std::binary_search(sorted.begin(), sorted.end(), static_cast<int>(j)))
                        << "box " << i << " misses " << j << " in fill " << fill;
                }
            }
            // The pass's query: the same items, only those above the querying one that touch it.
            std::erase_if(sorted, [&, i](int item) {
                return item <= static_cast<int>(i) || !boxes[i].touches(boxes[static_cast<size_t>(item)]);
            });
            tree.query_after(boxes[i], static_cast<int>(i), found);
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, sorted) << "after " << i << " in fill " << fill;
        }
    }
}

TEST(QuadTree, BoxesTooBigForAChildStayUpAndAreStillFound) {
    // Small boxes scattered enough to split the tree, then boxes that no child could hold: the whole plane, a
    // floor across the root, a block over one quadrant's corner. They build no node and every query under
    // them finds them.
    constexpr float FAR = 3.0e38f;
    const Aabb huge[] = {{glm::vec2(-FAR), glm::vec2(FAR)},
                         {{-2400.0f, -1.0f}, {2400.0f, 1.0f}},
                         {{100.0f, 100.0f}, {1400.0f, 1400.0f}}};
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-2400.0f, 2400.0f);
    std::vector<Aabb> small;
    for (int i = 0; i < 200; ++i) {
        small.push_back(square({place(random), place(random)}, 2.0f));
    }
    small.push_back(square({700, 0}, 2.0f));   // on the floor
    QuadTree tree = make_world_tree();
    for (size_t i = 0; i < small.size(); ++i) {
        tree.insert(static_cast<int>(i), small[i]);
    }
    const size_t nodes = tree.get_node_count();
    const int first = static_cast<int>(small.size());
    for (int copy = 0; copy < 10; ++copy) {
        for (int h = 0; h < 3; ++h) {
            tree.insert(first + 3 * copy + h, huge[h]);
        }
    }
    EXPECT_EQ(tree.get_node_count(), nodes);

    std::vector<int> found;
    for (size_t i = 0; i < small.size(); ++i) {
        tree.query(small[i], static_cast<int>(i), found);
        for (int copy = 0; copy < 10; ++copy) {
            for (int h = 0; h < 3; ++h) {
                if (small[i].overlaps(huge[h])) {
                    ASSERT_EQ(std::count(found.begin(), found.end(), first + 3 * copy + h), 1) << i << " " << h;
                }
            }
        }
        std::vector<int> atCentre;
        tree.query_point(small[i].get_centre(), atCentre);
        EXPECT_EQ(std::count(atCentre.begin(), atCentre.end(), first), 1);
    }
    // A huge box's own query reaches every small box it overlaps.
    tree.query(huge[2], first + 2, found);
    for (size_t i = 0; i < small.size(); ++i) {
        if (small[i].overlaps(huge[2])) {
            EXPECT_EQ(std::count(found.begin(), found.end(), static_cast<int>(i)), 1) << i;
        }
    }
}

TEST(QuadTree, ThePassQueryReportsMovedItemsOfTheLeavesItReachesUntilCleared) {
    // Items 1 and 2 share item 0's leaf without touching it; 3 lies in another quadrant. A response during a
    // pass may move any of them onto item 0, while the tree still holds their old boxes.
    QuadTree tree = make_world_tree();
    const Aabb boxes[] = {square({10, 10}, 1), square({14, 10}, 1), square({10, 14}, 1), square({-10, 10}, 1)};
    for (int i = 0; i < 4; ++i) {
        tree.insert(i, boxes[i]);
    }
    std::vector<int> found;
    tree.query_after(boxes[0], 0, found);
    EXPECT_TRUE(found.empty());

    tree.mark_moved(2);
    tree.mark_moved(3);
    tree.mark_moved(0);   // below the query's own item: still never reported
    tree.query_after(boxes[0], 0, found);
    EXPECT_EQ(found, std::vector<int>{2});
    tree.query_after(boxes[1], 1, found);
    EXPECT_EQ(found, std::vector<int>{2});

    tree.clear();
    for (int i = 0; i < 4; ++i) {
        tree.insert(i, boxes[i]);
    }
    tree.query_after(boxes[0], 0, found);
    EXPECT_TRUE(found.empty());
}
