/*
 * Finds the Behavior that a console command acts through. Object, component and enabled state are
 * checked in that order, and the first failure logs its own message and returns null, so callers
 * need no message for it.
 */
#include "Editor/Console/GameScript.h"

#include "Core/EngineState.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Scripting/Behavior.h"

Behavior* find_game_script(const std::string& objectName, const GameScriptMessages& messages) {
    const std::shared_ptr<Object> object =
        EngineState::get_instance().m_gameSpace.get_object_mgr()->find_by_name(objectName);
    if (!object) {
        if (messages.m_missingIsWarning) {
            LOG_WARNING_AT(messages.m_site, messages.m_missing);
        } else {
            LOG_ERROR_AT(messages.m_site, messages.m_missing);
        }
        return nullptr;
    }
    Behavior* behavior = object->get_component<Behavior>();
    if (!behavior) {
        LOG_ERROR_AT(messages.m_site, messages.m_noBehavior);
        return nullptr;
    }
    if (!behavior->is_enabled()) {
        LOG_ERROR_AT(messages.m_site, messages.m_notRunning);
        return nullptr;
    }
    // The local shared_ptr ends here and the raw pointer carries no ownership, so callers use it
    // at once.
    return behavior;
}
