/*
 * Turns a typed line into either a console command call or a Lua call. register_commands fills the
 * list that find_command searches from the front; until then, and after delete_commands, every
 * line goes to Lua.
 */
#include "Editor/Console/CommandParser.h"

#include "Core/Utils.h"
#include "Editor/Console/ColorsCommand.h"
#include "Editor/Console/Disable.h"
#include "Editor/Console/Enable.h"
#include "Editor/Console/End.h"
#include "Editor/Console/Fullscreen.h"
#include "Editor/Console/GodMode.h"
#include "Editor/Console/Heal.h"
#include "Editor/Console/Help.h"
#include "Editor/Console/Hurt.h"
#include "Editor/Console/MotionBlurCommand.h"
#include "Editor/Console/Quit.h"
#include "Editor/Console/ResizeWindow.h"
#include "Editor/Console/Skip.h"
#include "Editor/Console/Slurp.h"
#include "Editor/Console/ToggleEditor.h"
#include "Editor/Console/WaveCommand.h"
#include "Scripting/LuaEnvironment.h"

#include <memory>
#include <utility>

CommandParser& CommandParser::get_instance() {
    static CommandParser instance;
    return instance;
}

void CommandParser::register_commands() {
    add(std::make_unique<Help>());
    add(std::make_unique<Slurp>());
    add(std::make_unique<Quit>());
    add(std::make_unique<Enable>());
    add(std::make_unique<Disable>());
    add(std::make_unique<GodMode>());
    add(std::make_unique<Heal>());
    add(std::make_unique<Hurt>());
    add(std::make_unique<ToggleEditor>());
    add(std::make_unique<ResizeWindow>());
    add(std::make_unique<Fullscreen>());
    add(std::make_unique<ColorsCommand>());
    add(std::make_unique<MotionBlurCommand>());
    add(std::make_unique<WaveCommand>());
    add(std::make_unique<End>());
    add(std::make_unique<Skip>());
}

// The commands are moved to a local first, so m_commands is already empty when their destructors
// run at the end of the function.
void CommandParser::delete_commands() {
    std::vector<std::unique_ptr<IConsoleCommand>> commands = std::move(m_commands);
    m_commands.clear();
}

void CommandParser::add(std::unique_ptr<IConsoleCommand> command) { m_commands.push_back(std::move(command)); }

// The comparison is exact, so parse passes a lowered word and a command whose name held a capital
// would not be found from the console. Of two commands with one name, the one added first wins.
IConsoleCommand* CommandParser::find_command(const std::string& name) const {
    for (const std::unique_ptr<IConsoleCommand>& command : m_commands) {
        if (name == command->m_name) {
            return command.get();
        }
    }
    return nullptr;
}

void CommandParser::parse(const std::string& line) {
    // 1. The command word ends at the first blank only (a tab belongs to it); names match in any case.
    const std::string lowered = to_lower(line);
    // For "Colors 2" blank is 6 and the word is "colors". Without a blank, find gives npos and
    // substr takes the whole line; a leading blank gives an empty word.
    const size_t blank = lowered.find(' ');
    IConsoleCommand* command = find_command(lowered.substr(0, blank));
    // 2. No such command: the line as typed is Lua.
    if (!command) {
        LuaEnvironment::get_instance()->execute(line);
        return;
    }
    // 3. The rest, lower case (or as typed for a command that takes it so), split into words.
    const std::string rest = blank == std::string::npos ? std::string()
                             : command->takes_arguments_as_typed() ? line.substr(blank + 1)
                                                                    : lowered.substr(blank + 1);
    // Nothing but blanks after the name counts as no arguments, so "colors " with trailing blanks
    // toggles just as "colors" does.
    if (rest.find_first_not_of(' ') == std::string::npos) {
        (*command)({});
    } else {
        (*command)(split_arguments(rest));
    }
}
