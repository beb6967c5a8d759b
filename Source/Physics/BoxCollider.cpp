#include "Physics/BoxCollider.h"

namespace {
const bool s_registered = register_component<BoxCollider>("BoxCollider");
}   // namespace
