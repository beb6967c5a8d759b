// CommandParser: where every line typed into the console goes. The first word (up to the first blank,
// any case) names a console command, which runs with the rest split into words; a line whose first word is no
// command runs, as typed, as Lua (in the selected object's script, else in the global state). A
// function-local singleton; main thread only. It owns the registered commands.
#pragma once

#include "Editor/Console/IConsoleCommand.h"

#include <memory>
#include <string>
#include <vector>

class CommandParser {
public:
    static CommandParser& get_instance();

    // Once, from Engine::init after the editor: the sixteen commands, in the order help lists them.
    void register_commands();
    // Engine::shutdown: every command deleted, the list emptied.
    void delete_commands();

    // The line as typed.
    void parse(const std::string& line);
    // The first registered command of exactly this name, or null.
    IConsoleCommand* find_command(const std::string& name) const;
    const std::vector<std::unique_ptr<IConsoleCommand>>& get_commands() const { return m_commands; }

    // Appends a command after those registered so far (help lists them in this order).
    void add(std::unique_ptr<IConsoleCommand> command);

private:
    CommandParser() = default;

    std::vector<std::unique_ptr<IConsoleCommand>> m_commands;   // registration order
};
