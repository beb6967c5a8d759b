// StudioLog: where the sound studio's messages go. The library knows no log of its own: the program installs a hook
// (the engine's log, which adds the time and the call site); with none installed a message is dropped.
#pragma once

#include <sstream>
#include <string>

namespace Snd {

// The engine's levels: 0 INFO, 1 WARNING, 2 ERROR.
enum LogLevel : int { LEVEL_INFO = 0, LEVEL_WARNING = 1, LEVEL_ERROR = 2 };

using LogHook = void (*)(int level, const char* file, const char* function, int line, const std::string& message);
void set_log_hook(LogHook hook);
void log_message(int level, const char* file, const char* function, int line, const std::string& message);

template <class... Pieces>
void log_pieces(int level, const char* file, const char* function, int line, const Pieces&... pieces) {
    std::ostringstream stream;
    ((stream << pieces), ...);
    log_message(level, file, function, line, stream.str());
}

} // namespace Snd

#define STUDIO_LOG(level, ...) ::Snd::log_pieces(level, __FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
