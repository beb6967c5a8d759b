#include "Core/Space.h"

#include "Core/ISpaceWorld.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"

#include <stdexcept>

namespace {

Space::WorldFactory g_worldFactory = nullptr;
Space::UpdateHooks g_updateHooks;

std::unique_ptr<ISpaceWorld> make_world(Space& space) {
    if (!g_worldFactory) {
        throw std::logic_error("no collision world factory is installed");
    }
    return g_worldFactory(space);
}

void run_hook(void (*hook)()) {
    if (hook) {
        hook();
    }
}

} // namespace

void Space::set_world_factory(WorldFactory factory) { g_worldFactory = factory; }

void Space::set_update_hooks(const UpdateHooks& hooks) { g_updateHooks = hooks; }

Space::Space(std::string name)
    : m_objectMgr(std::make_unique<ObjectMgr>(this)), m_collisionWorld(make_world(*this)),
      m_levelMgr(std::make_unique<LevelMgr>(this)), m_name(std::move(name)) {}

Space::~Space() {
    // The objects' components call into the collision world and the level manager while they stop.
    shutdown();
}

void Space::update(float dt) {
    // 1. The frame time is kept even while paused.
    m_dt = dt;
    if (m_paused) {
        return;
    }
    // 2. A pending level replaces the objects; the update after it calls the on-loaded callback.
    if (m_levelMgr->is_pending()) {
        m_objectMgr->clear();
        m_levelMgr->_load();
        run_hook(g_updateHooks.m_levelLoaded);
    } else if (m_levelMgr->is_loaded()) {
        m_levelMgr->_call_on_loaded();
    }
    // 3. Objects, then collisions, then the safe point for objects destroyed meanwhile.
    run_hook(g_updateHooks.m_beforeObjects);
    m_objectMgr->update();
    m_collisionWorld->update();
    m_objectMgr->release_destroyed();
}

void Space::draw() {
    if (!m_renderingEnabled) {
        return;
    }
    // By index, the size read anew: a draw pass may change the list. Drawing runs no script, and an object
    // destroyed meanwhile waits for the safe point, so the object outlives its own draw.
    const ObjectMgr::ObjectList& objects = m_objectMgr->get_objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->draw();
    }
    m_collisionWorld->debug_draw();
}

void Space::shutdown() {
    m_objectMgr->release_all();
}

void Space::load_level(const std::string& name) {
    m_levelMgr->load(true, name);
}

void Space::unload_level() {
    m_objectMgr->clear();
    m_levelMgr->forget_level();
}

float Space::get_load_progress() const {
    return m_loadProgress ? m_loadProgress() : 0.0f;
}

bool Space::enable_rendering() {
    return m_renderingEnabled = true;
}

bool Space::disable_rendering() {
    return m_renderingEnabled = false;
}

bool Space::toggle_rendering() {
    return m_renderingEnabled = !m_renderingEnabled;
}
