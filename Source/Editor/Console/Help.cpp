/*
 * Chooses by argument count: none gives the full listing, one gives that command's own help, and
 * more give the usage line.
 */
#include "Editor/Console/Help.h"

#include "Core/Log.h"
#include "Editor/Console/CommandParser.h"

#include <string>

void Help::operator()(Arguments arguments) {
    if (arguments.empty()) {
        help();
    } else if (arguments.size() == 1) {
        if (const IConsoleCommand* command = CommandParser::get_instance().find_command(arguments[0])) {
            command->help();
        } else {
            LOG_INFO("Invalid Command \"", arguments[0], "\"");
        }
    } else {
        usage_error();
    }
}

void Help::help() const {
    std::string listing = "To view command-specific help:\n\thelp [command]\n\nAvailable commands:";
    // Built from the registered commands at each call, so a newly registered one appears through
    // its usage() without a change here.
    for (const auto& command : CommandParser::get_instance().get_commands()) {
        listing += std::string("\n\t") + command->usage();
    }
    listing += "\nwith [] indicating optional parameters and <> indicating required parameters.";
    LOG_INFO(listing);
}
