// IConsoleCommand: one command of the developer console, looked up by its first word. CommandParser owns the
// registered commands (CommandParser::register_commands adds each) and deletes them in Engine::shutdown. A
// command holds nothing else and owns no resources.
#pragma once

#include <string>
#include <vector>

class IConsoleCommand {
public:
    using Arguments = std::vector<std::string>;

    explicit IConsoleCommand(const char* name) : m_name(name) {}
    virtual ~IConsoleCommand() = default;
    IConsoleCommand(const IConsoleCommand&) = delete;
    IConsoleCommand& operator=(const IConsoleCommand&) = delete;

    // The arguments are lower case, unless the command takes them as typed.
    virtual void operator()(Arguments arguments) = 0;
    virtual const char* usage() const = 0;
    // Logs the command's help text at INFO.
    virtual void help() const = 0;
    // A command that reaches the file system with an argument (a path) gets it as it was typed.
    virtual bool takes_arguments_as_typed() const { return false; }

    const char* const m_name;   // fixed, lower case

protected:
    // ERROR "Usage: " and the usage line.
    void usage_error() const;
};
