// The display components: what makes an object visible while the editor shows a level that is not running
// (Transform, Sprite, Skeleton, Tilemap, SpriteText, MotionBlur, BufferDraw). Scripts, colliders and sounds
// stay idle until the level runs.
#pragma once

class Component;
class Object;

bool is_display_component(const Component& component);
// Enables each display component of the object that is not enabled, in the order above.
void enable_display_components(Object& object);
