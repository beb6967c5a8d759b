/*
 * Holds one hook for the whole process: setting another replaces it, and setting null silences the
 * log again.
 */
#include "SoundStudio/StudioLog.h"

namespace Snd {
namespace {

LogHook g_hook = nullptr;

} // namespace

void set_log_hook(LogHook hook) { g_hook = hook; }

void log_message(int level, const char* file, const char* function, int line, const std::string& message) {
    if (g_hook) {
        g_hook(level, file, function, line, message);
    }
}

} // namespace Snd
