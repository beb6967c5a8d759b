/*
 * Finds the panel for a component at run time: the type id picks a function from a table, and that
 * function casts the component down and calls the overload for its class. The class headers are
 * needed here because the downcast requires complete types.
 */
#include "Editor/Panels/PropertyPanels.h"

#include "Audio/SoundEmitter.h"
#include "Core/Transform.h"
#include "Graphics/Glow.h"
#include "Graphics/MotionBlur.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/Skeleton.h"
#include "Graphics/Sprite.h"
#include "Graphics/SpriteText.h"
#include "Graphics/Tilemap.h"
#include "Menus/Button.h"
#include "Menus/Checkbox.h"
#include "Menus/DropDownBox.h"
#include "Menus/KeybindsComp.h"
#include "Menus/Slider.h"
#include "Physics/BoxCollider.h"
#include "Physics/CircleCollider.h"
#include "Physics/RigidBody.h"
#include "Scripting/Behavior.h"

#include <unordered_map>
#include <utility>

namespace {

using Panel = void (*)(Component&);

// Only called for a component whose type id is C's.
template <class C>
void draw_panel(Component& component) {
    // The pointer's exact type picks the overload. A plain call would, for a class without a panel
    // of its own, convert back to Component& and recurse endlessly; this way it fails to compile.
    void (*const draw)(C&) = &display_properties_menu;   // C's own overload, never the dispatching one
    draw(static_cast<C&>(component));
}

template <class C>
std::pair<const int, Panel> panel() {
    return {C::static_type_id(), &draw_panel<C>};
}

const std::unordered_map<int, Panel>& panels() {
    // Built on the first call, so the type ids are asked for then. Each id must be unique, since
    // the map keeps one entry per key.
    static const std::unordered_map<int, Panel> table = {
        panel<Behavior>(),
        panel<BoxCollider>(),
        panel<Button>(),
        panel<Checkbox>(),
        panel<CircleCollider>(),
        panel<DropDownBox>(),
        panel<Glow>(),
        panel<KeybindsComp>(),
        panel<MotionBlur>(),
        panel<ParticleEmitter>(),
        panel<RigidBody>(),
        panel<Skeleton>(),
        panel<Slider>(),
        panel<SoundEmitter>(),
        panel<Sprite>(),
        panel<SpriteText>(),
        panel<Tilemap>(),
        panel<Transform>(),
    };
    return table;
}

} // namespace

void display_properties_menu(Component& component) {
    const auto& table = panels();
    if (const auto it = table.find(component.get_type_id()); it != table.end()) {
        it->second(component);
    }
}
