/*
 * Runs several commands as one: all apply or none, undone in reverse order.
 */
#include "Editor/Commands/CommandGroup.h"

bool CommandGroup::execute() {
    for (size_t i = 0; i < m_commands.size(); ++i) {
        if (!m_commands[i]->execute()) {
            while (i > 0) {
                // If command 2 fails, 1 and then 0 are undone.
                m_commands[--i]->undo();
            }
            return false;
        }
    }
    return true;
}

void CommandGroup::undo() {
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        (*it)->undo();
    }
}

void CommandGroup::redo() {
    for (const CommandPtr& command : m_commands) {
        command->redo();
    }
}
