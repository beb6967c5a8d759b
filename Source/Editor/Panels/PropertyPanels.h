// The property panels of the Properties window: the object's own panel, and one panel per component type, kept
// here in the editor and found by the component's type id. The component classes know nothing of them.
//
// A new panel is a function `void display_properties_menu(MyComponent&)` in Editor/Panels/MyComponentPanel.cpp,
// declared below, and one line in the table of PropertyPanels.cpp: `panel<MyComponent>(),`.
#pragma once

class Behavior;
class BoxCollider;
class Button;
class Checkbox;
class CircleCollider;
class Component;
class DropDownBox;
class Glow;
class KeybindsComp;
class MotionBlur;
class Object;
class ParticleEmitter;
class RigidBody;
class Skeleton;
class Slider;
class SoundEmitter;
class Sprite;
class SpriteText;
class Tilemap;
class Transform;

// The object's name, archetype, every component's panel, adding components and deletion.
void display_properties_menu(Object& object);
// The panel of the component's own type; nothing for a type without one.
void display_properties_menu(Component& component);

void display_properties_menu(Behavior& behavior);
void display_properties_menu(BoxCollider& collider);
void display_properties_menu(Button& button);
void display_properties_menu(Checkbox& checkbox);
void display_properties_menu(CircleCollider& collider);
void display_properties_menu(DropDownBox& dropDown);
void display_properties_menu(Glow& glow);
void display_properties_menu(KeybindsComp& keybinds);
void display_properties_menu(MotionBlur& blur);
void display_properties_menu(ParticleEmitter& emitter);
void display_properties_menu(RigidBody& body);
void display_properties_menu(Skeleton& skeleton);
void display_properties_menu(Slider& slider);
void display_properties_menu(SoundEmitter& emitter);
void display_properties_menu(Sprite& sprite);
void display_properties_menu(SpriteText& text);
void display_properties_menu(Tilemap& map);
void display_properties_menu(Transform& transform);
