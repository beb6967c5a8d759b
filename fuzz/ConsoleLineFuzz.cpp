// A console line from anywhere, as the console takes one: kept and drawn (split at its colour tags, written
// without them), then run by the command parser. Every input is made to name a console command, so the
// parser, the argument splitting and the commands' number readers see it; a line that names none runs as Lua,
// which the script targets cover. Nothing may crash, leak, trip a sanitizer or stop the program.
#include "FuzzSupport.h"

#include "App/Engine.h"
#include "Editor/Console/CommandParser.h"
#include "Editor/Console/ConsoleWindow.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    static const bool registered = (CommandParser::get_instance().register_commands(), true);
    (void)registered;
    if (size == 0) {
        return 0;
    }
    const auto& commands = CommandParser::get_instance().get_commands();
    const std::string line = std::string(commands[data[0] % commands.size()]->m_name) + " " +
                             std::string(reinterpret_cast<const char*>(data + 1), size - 1);

    // The drawing keeps every character that is not part of a colour tag, in order.
    std::string shown;
    for (const ColoredTextSegment& segment : ConsoleWindow::split_colored_text(line, (data[0] & 0x80) != 0)) {
        shown += segment.m_text;
    }
    if (shown.size() > line.size() || ConsoleWindow::strip_tags(line).size() > shown.size()) {
        fuzz::fail("a drawn line holds characters the line does not");
    }
    CommandParser::get_instance().parse(line);
    Engine::get_instance().m_running = true;   // "quit" only asks the loop to end
    return 0;
}
