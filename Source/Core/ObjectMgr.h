// ObjectMgr: the live objects of one Space in update and draw order (ascending world depth), and the space's
// archetypes by name. Owned by its Space; owns its objects and archetypes through shared pointers. Objects
// destroyed outside their own update wait here until the next safe point (release_destroyed).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class Object;
class Space;
namespace glue {
class State;
}

class ObjectMgr {
public:
    // One for the program: scripts hold it unchecked.
    using glue_unowned = void;
    using ObjectList = std::vector<std::shared_ptr<Object>>;
    using ArchetypeMap = std::map<std::string, std::shared_ptr<Object>>;

    explicit ObjectMgr(Space* owner);
    ObjectMgr(const ObjectMgr&) = delete;
    ObjectMgr& operator=(const ObjectMgr&) = delete;
    ~ObjectMgr();

    // Inserts by depth (after every object of the same depth) and lets the object join the space.
    void add_object(bool enable, std::shared_ptr<Object> object);
    // Appends without searching, for a batch (a level being read) that is sorted once at its end.
    void append_object(bool enable, std::shared_ptr<Object> object);
    // Room for `count` more objects in the list, for a batch of known size.
    void reserve(size_t count);
    // Takes the object out of the list, its components stopped only when asked. Not listed: nothing.
    void remove_object(bool stopComponents, const std::shared_ptr<Object>& object);
    std::shared_ptr<Object> find_object(const Object* object) const;
    // One update pass over the list, finishing destructions and moves asked for during an object's update.
    void update();
    // Disables every listed object and empties the list; archetypes stay.
    void clear();
    // Clears the list, the objects waiting for release and the archetypes, all at once.
    void release_all();
    // The safe point: clears and frees the objects destroyed outside their own update.
    void release_destroyed();
    // clear, release_all and release_destroyed each close their objects' script states as one group
    // (glue::Watchdog::CloseGroup): the finalizers share one limit; this ERROR tells how many states closed
    // without running theirs.
    static void report_skipped_finalizers(int skipped);
    // Object::destroy outside the object's update: out of the list at once, freed at the safe point.
    void destroy_object(Object& object);

    // Replaces any archetype of the same name; the object is initialised, not enabled.
    void add_archetype(std::shared_ptr<Object> object);
    // Loads "<name>" from the archetype folder when it is not known yet; empty when there is none.
    std::shared_ptr<Object> get_archetype(const std::string& name);
    std::shared_ptr<Object> find_archetype(const Object* object) const;
    // Forgets the archetype of that name (its file is gone); once it is gone its instances are plain objects.
    void remove_archetype(const std::string& name);
    const ArchetypeMap& get_archetypes() const { return m_archetypes; }

    ObjectList::const_iterator find_by_name(ObjectList::const_iterator first, ObjectList::const_iterator last,
                                            const std::string& name) const;
    // The first object in depth order with exactly this name; empty when none has it.
    std::shared_ptr<Object> find_by_name(const std::string& name) const;
    // Re-sorts the whole list by depth (stable); for when an object's depth changed.
    void _sort_objects();
    // Takes the depths of the objects appended since the last call or sort, for the next sort. A batch calls
    // it after each entry (an object with its children), while that entry's memory is fresh: reading every
    // object's depth again at the end of a large level was a pass of cache misses.
    void _key_appended();

    const ObjectList& get_objects() const { return m_objects; }
    Space* get_space() const { return m_space; }

    // Binds the Lua usertype "ObjMgr" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    // What the sort orders an object by; objects without a Transform go after every object that has one.
    struct DepthKey {
        bool m_unplaced;
        float m_depth;
        size_t m_index; // in the list
    };

    static bool _is_before(const std::shared_ptr<Object>& a, const std::shared_ptr<Object>& b);
    size_t _finish_update(const std::shared_ptr<Object>& object, size_t index);
    void _drop_colliders(const Object& object);

    Space* m_space;
    ObjectList m_objects;
    ArchetypeMap m_archetypes;
    ObjectList m_destroyed; // out of the list, cleared and freed at the next safe point
    bool m_walking = false; // an update pass runs
    // The keys of the list's first objects, in list order, taken by _key_appended. Emptied by the sort and by
    // every change of the list other than an append, so it always describes the list as it is.
    std::vector<DepthKey> m_keys;
};
