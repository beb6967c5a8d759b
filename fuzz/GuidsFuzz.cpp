// An audio list ("GUIDs.txt") from anywhere, read as the program reads it at start: nothing may crash, leak or
// trip a sanitizer, whatever its lines name; every bank it loads is a real bank file of the sound-bank folder,
// and every event instance it keeps is for an event one of those banks declares.
#include "FuzzSupport.h"

#include "Audio/AudioMgr.h"
#include "Core/JsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    static const bool prepared = [] {
        // No sound device: the studio runs silent and touches nothing of the desktop.
        unsetenv("DISPLAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::copy("tests/fixtures/audio", sandbox.path("Audio"), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(sandbox.path("Audio/Samples"));
        std::filesystem::copy_file("Assets/Audio/Samples/Click.wav", sandbox.path("Audio/Samples/tone.wav"));
        std::filesystem::copy_file("Assets/Audio/Samples/Jump.wav", sandbox.path("Audio/Samples/short.wav"));
        AudioMgr::set_audio_folder(sandbox.path("Audio") + "/");
        return true;
    }();
    (void)prepared;
    sandbox.write("Audio/GUIDs.txt", std::string(reinterpret_cast<const char*>(data), size));

    AudioMgr& audio = AudioMgr::get_instance();
    audio.parseGUID();
    for (const auto& [name, bank] : audio.get_banks()) {
        std::error_code error;
        if (!bank.isValid() ||
            !std::filesystem::is_regular_file(sandbox.path("Audio/SoundBanks/" + name + ".bank"), error)) {
            fuzz::fail("a bank that is no bank file was kept: " + name);
        }
    }
    for (const auto& [path, instance] : audio.get_events()) {
        Snd::Studio::EventDescription description;
        std::string declared;
        if (!instance.isValid() || instance.getDescription(&description) != Snd::OK ||
            description.getPath(&declared) != Snd::OK || declared != path) {
            fuzz::fail("an event instance stands for another path than its own: " + path);
        }
    }
    audio.update();
    return 0;
}
