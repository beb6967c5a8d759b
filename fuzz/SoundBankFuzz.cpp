// A sound bank from anywhere, read as the studio reads one: nothing may crash, leak or trip a sanitizer; a
// bank that reads has only well-formed events (a path below "event:/", a declared bus, a decoded sample with
// sound in it, parameters whose default lies in their range) and fails as a whole otherwise.
#include "FuzzSupport.h"

#include "SoundStudio/SoundBank.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    static const std::string samples = [] {
        std::filesystem::create_directories(sandbox.path("Samples"));
        std::filesystem::copy_file("Assets/Audio/Samples/Click.wav", sandbox.path("Samples/tone.wav"));
        return sandbox.path("Samples") + "/";
    }();
    Snd::BankData bank;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (Snd::parse_bank(text, "fuzz.bank", samples, bank, error) != Snd::OK) {
        if (!bank.m_events.empty() || !bank.m_buses.empty() || error.empty()) {
            fuzz::fail("a failed bank left something behind or gave no reason");
        }
        return 0;
    }
    const std::set<std::string> buses(bank.m_buses.begin(), bank.m_buses.end());
    for (const Snd::EventInfo& event : bank.m_events) {
        if (event.m_path.rfind("event:/", 0) != 0 || (event.m_bus != "bus:/" && !buses.count(event.m_bus)) ||
            !event.m_sound || event.m_sound->frame_count() == 0 || !(event.m_volume >= 0.0f) ||
            !(event.m_fadeOut >= 0.0f)) {
            fuzz::fail("a malformed event was read: " + event.m_path);
        }
        for (const Snd::ParameterInfo& parameter : event.m_parameters) {
            if (!(parameter.m_minimum <= parameter.m_defaultValue && parameter.m_defaultValue <= parameter.m_maximum)) {
                fuzz::fail("a parameter's default lies outside its range: " + parameter.m_name);
            }
        }
    }
    return 0;
}
