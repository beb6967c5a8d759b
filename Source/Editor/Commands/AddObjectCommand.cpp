/*
 * Puts an object into the game space and takes it out again on undo, through two static halves.
 * The command's shared pointer keeps an undone object alive for a later redo.
 */
#include "Editor/Commands/AddObjectCommand.h"

#include "Core/EngineState.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Editor/DisplayComponents.h"
#include "Editor/LevelEditor.h"

#include <utility>

AddObjectCommand::AddObjectCommand(std::shared_ptr<Object> object, bool enable)
    : m_object(std::move(object)), m_enable(enable) {}

bool AddObjectCommand::execute() {
    put_in(m_object, m_enable);
    return true;
}

void AddObjectCommand::undo() { take_out(m_object); }

void AddObjectCommand::put_in(const std::shared_ptr<Object>& object, bool enable) {
    EngineState::get_instance().m_gameSpace.get_object_mgr()->add_object(enable, object);
    if (!enable) {
        enable_display_components(*object);
    }
}

void AddObjectCommand::take_out(const std::shared_ptr<Object>& object) {
    EngineState::get_instance().m_gameSpace.get_object_mgr()->remove_object(true, object);
    LevelEditor& editor = LevelEditor::get_instance();
    // A removed object must not stay selected; a selection of some other object is left as it is.
    if (editor.get_selection().get() == object.get()) {
        editor.clear_selection();
    }
}
