// ISpaceWorld: what a Space asks of the world its physics keeps (the collision world). The physics subsystem
// installs the factory that makes one for every space (Space::set_world_factory).
#pragma once

class Object;

class ISpaceWorld {
public:
    virtual ~ISpaceWorld() = default;
    // The last step of the space's update.
    virtual void update() = 0;
    // After the space's objects have drawn.
    virtual void debug_draw() const = 0;
    // An object joined the space with its components already enabled, or left its list.
    virtual void add_object(const Object& object) = 0;
    virtual void remove_object(const Object& object) = 0;
};
