// CommandGroup: several commands recorded as one history entry. When a child fails, the children already
// applied are undone in reverse, so a failed group leaves the level as it was.
#pragma once

#include "Editor/Commands/ICommand.h"

#include <vector>

class CommandGroup : public ICommand {
public:
    void add(CommandPtr command) { m_commands.push_back(std::move(command)); }
    bool empty() const { return m_commands.empty(); }
    const std::vector<CommandPtr>& get_commands() const { return m_commands; }

    bool execute() override;
    void undo() override;
    void redo() override;

private:
    std::vector<CommandPtr> m_commands;   // in the order they were added
};
