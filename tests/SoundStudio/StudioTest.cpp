// The audio studio stand-in on its own: banks that load and banks that must not, the life of an instance
// (starting, playing, pause, fade-out, a one-shot's end, the channel limit), parameters, buses, handles after
// release, and the mix it writes for a clock it is given.
#include "SoundStudio/SampleFixture.h"
#include "SoundStudio/Studio.h"
#include "SoundStudio/StudioEngine.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace audio_test;

namespace {

// A studio of its own over the fixture folder, stepped by a clock the test moves.
class Studio {
public:
    // The clock captures this and the capture holds the address of m_mix, so the object has to
    // stay where it was built. The checks are EXPECT because ASSERT returns from the function,
    // which a constructor cannot do.
    explicit Studio(const std::filesystem::path& folder) : m_folder(folder) {
        EXPECT_EQ(Snd::Studio::System::create(&m_system, Snd::VERSION), Snd::OK);
        m_system.setClock([this] { return m_now; });
        EXPECT_EQ(m_system.initialize(32, 0, 0, nullptr), Snd::OK);
        m_system.setCapture(&m_mix);
    }
    // Runs before the members are destroyed, so the clock and the capture buffer still exist
    // during the release. The result goes unchecked because one test releases the system itself
    // beforehand.
    ~Studio() { m_system.release(); }

    // Without a bank argument the handle lands in a local and is dropped. The bank itself stays
    // loaded, which is how most tests use it.
    Snd::Result load(const std::string& name, Snd::Studio::Bank* bank = nullptr) {
        Snd::Studio::Bank local;
        return m_system.loadBankFile((m_folder / "SoundBanks" / (name + ".bank")).c_str(), 0, bank ? bank : &local);
    }
    // Returns a value, so a failed lookup can only be recorded with EXPECT. The test then goes on
    // with an invalid handle, and the path in the message tells which event was missing.
    Snd::Studio::EventInstance instance(const std::string& path) {
        Snd::Studio::EventDescription description;
        EXPECT_EQ(m_system.getEvent(path.c_str(), &description), Snd::OK) << path;
        Snd::Studio::EventInstance instance;
        EXPECT_EQ(description.createInstance(&instance), Snd::OK);
        return instance;
    }
    Snd::Studio::Bus bus(const std::string& path) {
        Snd::Studio::Bus bus;
        EXPECT_EQ(m_system.getBus(path.c_str(), &bus), Snd::OK) << path;
        return bus;
    }
    // Moves the clock by whole blocks, then updates once, however many blocks passed. One block is
    // 256 / 48000 s, about 5.3 ms. The cast to double comes first, since BLOCK / RATE in integers
    // would be 0.
    void advance(int blocks = 1) {
        m_now += double(blocks) * BLOCK / RATE;
        EXPECT_EQ(m_system.update(), Snd::OK);
    }
    static Snd::PlaybackState state(const Snd::Studio::EventInstance& instance) {
        Snd::PlaybackState state = Snd::PLAYBACK_STOPPED;
        EXPECT_EQ(instance.getPlaybackState(&state), Snd::OK);
        return state;
    }

    Snd::Studio::System m_system;
    // Interleaved stereo that grows with each update and is never cleared here. Tests pick out a
    // stretch by its frame number, and frame i starts at element 2 * i.
    std::vector<float> m_mix;

private:
    std::filesystem::path m_folder;
    double m_now = 0.0;
};

// The fixture's banks and samples in a folder of the test's own.
class SampleFolder {
public:
    // The temporary folder already exists when the body runs, so the recursive copy puts the
    // fixture's contents straight into it.
    SampleFolder() { copy_audio_fixture(m_folder.path()); }
    std::filesystem::path folder() const { return m_folder.path(); }

private:
    TempFolder m_folder;
};

// The order of the members matters: the studio is built from the fixture's folder, so the fixture
// comes first. Destruction runs the other way, which releases the system before its files are
// removed.
struct StudioTest : ::testing::Test {
    SampleFolder fixture;
    Studio studio{fixture.folder()};
};

} // namespace

TEST_F(StudioTest, BrokenBanksGiveAnErrorAndNoBank) {
    // wav() puts the bit depth in the header only, so this file claims 8 bits while its data is
    // still written as 16-bit samples.
    write_file(fixture.folder() / "Samples/eight.wav", wav(sine(64), RATE, 8));
    // The header takes 44 bytes and announces 64 * 2 = 128 bytes of data, but only 6 of them are
    // left after the cut.
    write_file(fixture.folder() / "Samples/cut.wav", wav(sine(64)).substr(0, 50));
    write_file(fixture.folder() / "Samples/notes.txt", "no sound here");
    struct Case {
        const char* name;
        std::string text;
        Snd::Result result;
    };
    // The expected code tells the layers apart: ERR_FILE_BAD for the bank's own text or layout,
    // ERR_FILE_NOTFOUND for a sample that is not there, ERR_SAMPLE_BAD for one that exists but
    // cannot be used.
    const Case cases[] = {
        {"not JSON", "{\"Events\": [", Snd::ERR_FILE_BAD},
        // Parsed without recursion and walked only along a bank's own layout: no stack runs out.
        {"nested far deeper than any bank",
         "{\"Events\": " + std::string(200000, '[') + std::string(200000, ']') + "}", Snd::ERR_FILE_BAD},
        {"events not an array", R"({"Events": {}})", Snd::ERR_FILE_BAD},
        {"event without a sample", R"({"Events": [{"Path": "event:/A"}]})", Snd::ERR_FILE_BAD},
        {"path without event:/", R"({"Events": [{"Path": "A", "Sample": "tone.wav"}]})", Snd::ERR_FILE_BAD},
        {"undeclared bus", R"({"Events": [{"Path": "event:/A", "Bus": "X", "Sample": "tone.wav"}]})",
         Snd::ERR_FILE_BAD},
        {"path listed twice",
         R"({"Events": [{"Path": "event:/A", "Sample": "tone.wav"}, {"Path": "event:/A", "Sample": "tone.wav"}]})",
         Snd::ERR_FILE_BAD},
        {"min above max",
         R"({"Events": [{"Path": "event:/A", "Sample": "tone.wav", "Parameters": [{"Name": "P", "Min": 1, "Max": 0, "Default": 0}]}]})",
         Snd::ERR_FILE_BAD},
        {"sample outside the folder", R"({"Events": [{"Path": "event:/A", "Sample": "../GUIDs.txt"}]})",
         Snd::ERR_FILE_BAD},
        {"missing sample", R"({"Events": [{"Path": "event:/A", "Sample": "none.wav"}]})", Snd::ERR_FILE_NOTFOUND},
        {"8-bit sample", R"({"Events": [{"Path": "event:/A", "Sample": "eight.wav"}]})", Snd::ERR_SAMPLE_BAD},
        {"cut sample", R"({"Events": [{"Path": "event:/A", "Sample": "cut.wav"}]})", Snd::ERR_SAMPLE_BAD},
        {"text as sample", R"({"Events": [{"Path": "event:/A", "Sample": "notes.txt"}]})", Snd::ERR_SAMPLE_BAD},
    };
    // The rows share one file name and one system, so a bank that fails must leave nothing behind.
    // Otherwise the next row could meet an already loaded bank or an event:/A from an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(fixture.folder() / "SoundBanks/Case.bank", c.text);
        Snd::Studio::Bank bank;
        bank.m_id = {99, 99};   // overwritten with the null bank
        EXPECT_EQ(studio.load("Case", &bank), c.result);
        EXPECT_FALSE(bank.isValid());
        Snd::Studio::EventDescription description;
        // Some rows, such as the path listed twice, hold a valid first event. It must not be
        // registered either: a bank loads whole or not at all.
        EXPECT_EQ(studio.m_system.getEvent("event:/A", &description), Snd::ERR_EVENT_NOTFOUND);
    }
    EXPECT_EQ(studio.load("Nowhere"), Snd::ERR_FILE_NOTFOUND);
    EXPECT_TRUE(studio.m_system.inspect()->banks().empty());
}

TEST_F(StudioTest, EventsExistOnlyForPathsALoadedBankDeclares) {
    Snd::Studio::EventDescription description;
    EXPECT_EQ(studio.m_system.getEvent("event:/SFX/Tone", &description), Snd::ERR_EVENT_NOTFOUND);
    Snd::Studio::Bank bank;
    ASSERT_EQ(studio.load("Master", &bank), Snd::OK);
    EXPECT_EQ(studio.load("Master"), Snd::ERR_BANK_LOADED);
    int count = 0;
    EXPECT_EQ(bank.getEventCount(&count), Snd::OK);
    // The number of events in the fixture's Master bank, so adding an event there changes it. The
    // refused second load must not have counted them twice.
    EXPECT_EQ(count, 5);
    // Every call makes a new instance.
    const Snd::Studio::EventInstance a = studio.instance("event:/SFX/Tone");
    const Snd::Studio::EventInstance b = studio.instance("event:/SFX/Tone");
    EXPECT_NE(a.m_id.m_object, b.m_id.m_object);
}

TEST_F(StudioTest, AnInstanceStartsPlaysPausesFadesAndEnds) {
    ASSERT_EQ(studio.load("Master"), Snd::OK);
    Snd::Studio::EventInstance theme = studio.instance("event:/Music/Theme");
    Snd::Studio::EventInstance tone = studio.instance("event:/SFX/Tone");
    // Looks past the handles into the engine, for the play position and start count checked below.
    const Snd::StudioEngine& engine = *studio.m_system.inspect();
    const auto position = [&engine](const Snd::Studio::EventInstance& i) {
        return engine.instance(i.m_id.m_object)->m_position;
    };

    EXPECT_EQ(Studio::state(theme), Snd::PLAYBACK_STOPPED);
    EXPECT_EQ(theme.start(), Snd::OK);
    // start() alone only reaches "starting". The update after it mixes the first block and moves
    // the state to "playing".
    EXPECT_EQ(Studio::state(theme), Snd::PLAYBACK_STARTING);
    studio.advance();
    EXPECT_EQ(Studio::state(theme), Snd::PLAYBACK_PLAYING);
    EXPECT_EQ(position(theme), size_t(BLOCK));

    // Pause freezes time and keeps the state.
    EXPECT_EQ(theme.setPaused(true), Snd::OK);
    // The clock moves on by three blocks, yet the position must still be the one from before the
    // pause.
    studio.advance(3);
    EXPECT_EQ(position(theme), size_t(BLOCK));
    EXPECT_EQ(Studio::state(theme), Snd::PLAYBACK_PLAYING);
    EXPECT_EQ(theme.setPaused(false), Snd::OK);

    // Start on a playing instance restarts it.
    studio.advance();
    EXPECT_EQ(theme.start(), Snd::OK);
    EXPECT_EQ(position(theme), 0u);
    // The first start and the restart both count, while resuming from a pause does not.
    EXPECT_EQ(engine.instance(theme.m_id.m_object)->m_starts, 2);

    // A fade-out of 0.01 s (480 frames) is "stopping" for two blocks, then "stopped".
    EXPECT_EQ(theme.stop(Snd::STOP_ALLOWFADEOUT), Snd::OK);
    EXPECT_EQ(Studio::state(theme), Snd::PLAYBACK_STOPPING);
    // The first block uses up 256 of the 480 frames and leaves 224, so the fade ends inside the
    // second block.
    studio.advance();
    EXPECT_EQ(Studio::state(theme), Snd::PLAYBACK_STOPPING);
    studio.advance();
    EXPECT_EQ(Studio::state(theme), Snd::PLAYBACK_STOPPED);
    EXPECT_EQ(engine.instance(theme.m_id.m_object)->m_lastStopMode, Snd::STOP_ALLOWFADEOUT);

    // An immediate stop, and a one-shot of two blocks ending by itself.
    EXPECT_EQ(theme.start(), Snd::OK);
    EXPECT_EQ(theme.stop(Snd::STOP_IMMEDIATE), Snd::OK);
    EXPECT_EQ(Studio::state(theme), Snd::PLAYBACK_STOPPED);
    // The sound is 512 frames long: at 256 after the first update it still plays, and at 512 after
    // the second it has ended without a stop().
    EXPECT_EQ(tone.start(), Snd::OK);
    studio.advance();
    EXPECT_EQ(Studio::state(tone), Snd::PLAYBACK_PLAYING);
    studio.advance();
    EXPECT_EQ(Studio::state(tone), Snd::PLAYBACK_STOPPED);
    // The theme is already stopped here, so the mode is checked even when there is nothing to
    // stop.
    EXPECT_EQ(theme.stop(static_cast<Snd::StopMode>(7)), Snd::ERR_INVALID_PARAM);
}

// The limit is the 32 given to initialize() in the Studio helper. Creating an instance takes no
// channel, only starting it does, which is why all 33 can be made first. No update runs in this
// test, so start() itself must do the counting.
TEST_F(StudioTest, TheThirtyThirdVoiceGetsNoChannel) {
    ASSERT_EQ(studio.load("Master"), Snd::OK);
    std::vector<Snd::Studio::EventInstance> voices;
    for (int i = 0; i < 33; ++i) {
        voices.push_back(studio.instance("event:/Music/Theme"));
    }
    for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(voices[i].start(), Snd::OK) << i;
    }
    EXPECT_EQ(voices[32].start(), Snd::ERR_CHANNEL_ALLOC);
    EXPECT_EQ(Studio::state(voices[32]), Snd::PLAYBACK_STOPPED);
    // A playing voice may restart; a stopped one frees its channel.
    EXPECT_EQ(voices[0].start(), Snd::OK);
    EXPECT_EQ(voices[0].stop(Snd::STOP_IMMEDIATE), Snd::OK);
    EXPECT_EQ(voices[32].start(), Snd::OK);
}

// A parameter has two readings: the value, which is the clamped number as soon as it is set, and
// the final value, which follows at the next update.
TEST_F(StudioTest, ParametersClampAndReachTheirFinalValueAtTheUpdate) {
    ASSERT_EQ(studio.load("Master"), Snd::OK);
    Snd::Studio::EventInstance tone = studio.instance("event:/SFX/Tone");
    Snd::Studio::EventDescription description;
    ASSERT_EQ(tone.getDescription(&description), Snd::OK);
    Snd::ParameterDescription parameter;
    EXPECT_EQ(description.getParameterDescriptionByName("Loudness", &parameter), Snd::ERR_PARAMETER_NOTFOUND);
    ASSERT_EQ(description.getParameterDescriptionByName("Intensity", &parameter), Snd::OK);
    EXPECT_EQ(parameter.m_defaultValue, 0.5f);
    EXPECT_EQ(parameter.m_maximum, 1.0f);

    struct Case {
        float set;
        float value;
    };
    // The rows build on each other. Setting 7 gives a value of 1 at once, while the final value
    // stays at the 0.25 of the row before until the update makes it 1 too.
    const Case cases[] = {{0.25f, 0.25f}, {7.0f, 1.0f}, {-3.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // -1 lies outside the parameter's range of 0 to 1, so an output that was never written
        // shows up as a mismatch.
        float value = -1.0f;
        float final = -1.0f;
        ASSERT_EQ(tone.getParameterByID(parameter.m_id, nullptr, &final), Snd::OK);
        const float before = final;
        EXPECT_EQ(tone.setParameterByID(parameter.m_id, c.set, false), Snd::OK);
        EXPECT_EQ(tone.getParameterByID(parameter.m_id, &value, &final), Snd::OK);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(final, before);
        studio.advance();
        EXPECT_EQ(tone.getParameterByID(parameter.m_id, &value, &final), Snd::OK);
        EXPECT_EQ(final, c.value);
    }
    // An id of another event's parameter is refused.
    Snd::Studio::EventInstance theme = studio.instance("event:/Music/Theme");
    EXPECT_EQ(theme.setParameterByID(parameter.m_id, 0.5f, false), Snd::ERR_INVALID_PARAM);
}

TEST_F(StudioTest, BusesExistWhileABankDeclaresThem) {
    Snd::Studio::Bus bus;
    // The root bus is there before any bank is loaded, and again after all are unloaded at the end
    // of the test.
    EXPECT_EQ(studio.m_system.getBus("bus:/", &bus), Snd::OK);
    EXPECT_EQ(studio.m_system.getBus("bus:/Music", &bus), Snd::ERR_BUS_NOTFOUND);
    // The handle held the root bus from the call before, so a failed lookup has to overwrite it
    // and not just leave it alone.
    EXPECT_FALSE(bus.isValid());
    ASSERT_EQ(studio.load("Master"), Snd::OK);
    Snd::Studio::Bus music = studio.bus("bus:/Music");
    EXPECT_EQ(music.setVolume(0.5f), Snd::OK);
    float volume = 0.0f;
    EXPECT_EQ(music.getVolume(&volume, nullptr), Snd::OK);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_EQ(studio.m_system.unloadAll(), Snd::OK);
    // The handle itself was not touched. It turns invalid because the bank that declared its bus
    // is gone.
    EXPECT_FALSE(music.isValid());
    EXPECT_EQ(music.setPaused(true), Snd::ERR_INVALID_HANDLE);
    EXPECT_EQ(studio.m_system.getBus("bus:/", &bus), Snd::OK);
}

TEST_F(StudioTest, NullAndReleasedHandlesAnswerInvalidHandle) {
    ASSERT_EQ(studio.load("Master"), Snd::OK);
    Snd::Studio::EventInstance live = studio.instance("event:/SFX/Tone");
    Snd::Studio::Bus liveBus = studio.bus("bus:/SFX");
    // A copy of the handle still names the same system, so releasing it here also invalidates
    // studio.m_system, which the "released" round relies on.
    Snd::Studio::System system = studio.m_system;
    ASSERT_EQ(system.release(), Snd::OK);

    for (const bool released : {false, true}) {
        SCOPED_TRACE(released ? "released" : "null");
        Snd::Studio::EventInstance instance = released ? live : Snd::Studio::EventInstance{};
        Snd::Studio::Bus bus = released ? liveBus : Snd::Studio::Bus{};
        Snd::Studio::System studioSystem = released ? studio.m_system : Snd::Studio::System{};
        Snd::PlaybackState state;
        float value;
        Snd::Studio::EventDescription description;
        Snd::Studio::Bank bank;
        // A braced list is evaluated from left to right, so release() is the last call of each
        // round. In the "released" round it is a second release and must be refused like the rest.
        const Snd::Result results[] = {
            instance.start(), instance.stop(Snd::STOP_IMMEDIATE), instance.setVolume(1.0f),
            instance.setPaused(true), instance.getPlaybackState(&state), instance.getDescription(&description),
            instance.setParameterByID({}, 0.0f, false), bus.setPaused(true), bus.setVolume(1.0f),
            bus.getVolume(&value, nullptr), studioSystem.update(), studioSystem.getEvent("event:/SFX/Tone", &description),
            studioSystem.loadBankFile("x", 0, &bank), studioSystem.unloadAll(), studioSystem.release(),
        };
        for (const Snd::Result result : results) {
            EXPECT_EQ(result, Snd::ERR_INVALID_HANDLE);
        }
        EXPECT_FALSE(instance.isValid());
    }
    // Leaves a null handle for the fixture's destructor, whose release() then just answers with an
    // error, as in the "null" round.
    studio.m_system = {};
}

TEST_F(StudioTest, TheMixFollowsVolumesPausesAndLoops) {
    ASSERT_EQ(studio.load("Master"), Snd::OK);
    Snd::Studio::EventInstance theme = studio.instance("event:/Music/Theme");
    // The root mean square of a sine is its amplitude over the square root of two, here about
    // 0.354. A block holds two whole periods of 128 frames, so a measurement over whole blocks has
    // no partial period to skew it.
    const double full = TONE_AMPLITUDE / std::sqrt(2.0);

    // 1. A tone at full volume, both channels.
    ASSERT_EQ(theme.start(), Snd::OK);
    studio.advance(4);
    // One update after four blocks of time must write all four: 4 * 256 frames of two floats each,
    // 2048 in all.
    ASSERT_EQ(studio.m_mix.size(), size_t(4 * BLOCK * 2));
    EXPECT_NEAR(rms(studio.m_mix, 0, 4 * BLOCK, 0), full, 1e-3);
    EXPECT_NEAR(rms(studio.m_mix, 0, 4 * BLOCK, 1), full, 1e-3);

    // 2. Half of it at volume 0.5, then the bus at 0.5 on top: a quarter.
    ASSERT_EQ(theme.setVolume(0.5f), Snd::OK);
    studio.advance(2);
    // The mix only grows, so each step measures just the frames it added, here 1024 to 1536.
    EXPECT_NEAR(rms(studio.m_mix, 4 * BLOCK, 6 * BLOCK), full / 2, 1e-3);
    Snd::Studio::Bus music = studio.bus("bus:/Music");
    ASSERT_EQ(music.setVolume(0.5f), Snd::OK);
    studio.advance(2);
    EXPECT_NEAR(rms(studio.m_mix, 6 * BLOCK, 8 * BLOCK), full / 4, 1e-3);

    // 3. Silence under a paused bus, one above the event's own included.
    Snd::Studio::EventInstance sting = studio.instance("event:/Music/Sting");
    ASSERT_EQ(sting.start(), Snd::OK);
    ASSERT_EQ(music.setPaused(true), Snd::OK);
    studio.advance(2);
    // Exactly zero, with no tolerance: a paused bus must add nothing, not merely something quiet.
    EXPECT_EQ(rms(studio.m_mix, 8 * BLOCK, 10 * BLOCK), 0.0);
    ASSERT_EQ(music.setPaused(false), Snd::OK);
    // Both voices stop at once, without a fade, so that step 4 records the theme alone.
    ASSERT_EQ(theme.stop(Snd::STOP_IMMEDIATE), Snd::OK);
    ASSERT_EQ(sting.stop(Snd::STOP_IMMEDIATE), Snd::OK);

    // 4. A loop runs on past its end without a seam: one second of tone, mixed across its end.
    ASSERT_EQ(music.setVolume(1.0f), Snd::OK);
    ASSERT_EQ(theme.setVolume(1.0f), Snd::OK);
    ASSERT_EQ(theme.start(), Snd::OK);
    // Two floats make a frame, so half the size is the number of the first frame that the
    // restarted theme will fill.
    const size_t from = studio.m_mix.size() / 2;
    // The integer division gives 187, and 4 more make 191 blocks or 48896 frames, which is 896
    // frames past the loop point.
    const int blocks = RATE / BLOCK + 4;   // 187.5 blocks of tone, and on past its end
    for (int i = 0; i < blocks; ++i) {
        studio.advance();
    }
    ASSERT_EQ(studio.m_mix.size() / 2, from + size_t(blocks) * BLOCK);
    // The same samples the fixture wrote to the file, before rounding to 16 bits. One second holds
    // 375 whole periods, so its end runs smoothly into its start.
    const std::vector<float> tone = sine(RATE);
    for (size_t i = 0; i < size_t(blocks) * BLOCK; ++i) {
        // Checks the left channel only. ASSERT stops at the first wrong frame instead of reporting
        // thousands, and the tolerance leaves room for a 16-bit step of about 0.00003.
        ASSERT_NEAR(studio.m_mix[2 * (from + i)], tone[i % RATE], 1e-4) << "frame " << i;
    }
}
