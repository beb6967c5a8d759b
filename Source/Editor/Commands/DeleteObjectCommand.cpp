/*
 * Both directions go through AddObjectCommand's static take_out and put_in, while m_object holds
 * the object between them; only undo uses m_enable.
 */
#include "Editor/Commands/DeleteObjectCommand.h"

#include "Editor/Commands/AddObjectCommand.h"

#include <utility>

DeleteObjectCommand::DeleteObjectCommand(std::shared_ptr<Object> object, bool enable)
    : m_object(std::move(object)), m_enable(enable) {}

bool DeleteObjectCommand::execute() {
    AddObjectCommand::take_out(m_object);
    return true;
}

void DeleteObjectCommand::undo() { AddObjectCommand::put_in(m_object, m_enable); }

void DeleteObjectCommand::redo() { AddObjectCommand::take_out(m_object); }
