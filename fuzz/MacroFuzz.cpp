// A macro file from anywhere, read as "slurp" reads it and played through the loopback injector on a clock
// that moves a second a frame: nothing may crash, leak or trip a sanitizer, no mouse event may name a button
// outside 0 to 7, and when no delay is longer than a second, playback ends after one frame per event.
#include "FuzzSupport.h"

#include "Input/InputLogger.h"
#include "Input/InputMgr.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    const std::vector<MacroEvent> events = InputLogger::read_macro(in, "Fuzz.macro");
    for (const MacroEvent& event : events) {
        if (event.isMouse && (event.code < 0 || event.code >= InputLogger::MOUSE_BUTTONS)) {
            fuzz::fail("a mouse event names the button " + std::to_string(event.code));
        }
    }

    InputLogger& logger = InputLogger::get_instance();
    InputMgr& input = InputMgr::get_instance();
    static double now = 0.0;
    logger.reset();
    input.reset();
    logger.set_up(sandbox.path("InputLog.macro"), [] { return now; });
    sandbox.write("Fuzz.macro", text);
    logger.start_playback(sandbox.path("Fuzz.macro"));
    if (logger.get_events().size() != events.size()) {
        fuzz::fail("playback queued another number of events than the file holds");
    }
    size_t frames = 0;
    while (logger.get_state() == PLAYING && frames <= events.size() + 1) {
        now += 1.0;
        logger.deliver_injected();
        logger.update();
        input.update();
        ++frames;
    }
    bool shortDelays = true;
    for (const MacroEvent& event : events) {
        shortDelays = shortDelays && event.delay <= 1.0;
    }
    if (shortDelays && (logger.get_state() != IDLE || !logger.get_events().empty())) {
        fuzz::fail("playback did not end after one frame per event");
    }
    logger.reset();
    logger.deliver_injected();
    return 0;
}
