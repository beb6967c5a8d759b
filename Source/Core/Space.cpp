#include "Core/Space.h"

#include "Core/LevelMgr.h"
#include "Menus/MenuNavigation.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Physics/CollisionWorld.h"

Space::Space(std::string name)
    : m_objectMgr(std::make_unique<ObjectMgr>(this)),
      m_collisionWorld(std::make_unique<CollisionWorld>(*this)), m_levelMgr(std::make_unique<LevelMgr>(this)),
      m_name(std::move(name)) {}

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
        g_selectedButtonId = 0;
    } else if (m_levelMgr->is_loaded()) {
        m_levelMgr->_call_on_loaded();
    }
    // 3. Objects, then collisions, then the safe point for objects destroyed meanwhile.
    g_buttonNavigationHandled = false;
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
