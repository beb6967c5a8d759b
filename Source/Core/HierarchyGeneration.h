// HierarchyGeneration: a count that grows whenever objects are listed, unlisted, reordered, renamed, freed or
// reparented, so a view built from the object tree (the editor's Hierarchy) knows when to build itself again
// instead of walking every object each frame. Everything that changes the tree bumps it; nothing else reads it.
#pragma once

#include <cstdint>

class HierarchyGeneration {
public:
    static std::uint64_t get() { return s_generation; }
    static void bump() { ++s_generation; }

private:
    inline static std::uint64_t s_generation = 0;
};
