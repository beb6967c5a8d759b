// The real program's sound, heard from the outside: under Xvfb with SDL's disk output, the first level plays
// the music through a probe object; Escape pauses the bus "Music" with the game, a second Escape resumes it.
// sox measures the written sound: music before the pause, silence while the pause menu is open.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace real_program;

constexpr double LATENCY = 0.6;   // seconds: what was queued before the pause may still come out after it

void prepare_working_directory(const fs::path& work) {
    prepare_game_with_probe(work, "Meadow", "tests/fixtures/audio_program/Scripts/MusicProbe.lua", R"({
        "Name": "MusicProbe",
        "SoundEmitter": {"Events": [{"Engine Event": "Music", "FMOD Event": "event:/Music/Theme"}]},
        "Behavior": {"BehaviorScripts": {"MusicProbe": {}}}})");
    skip_main_menu(work, "Meadow");
}

// The RMS amplitude sox reports for [from, to) seconds of the raw output; -1 when sox fails.
double rms(const fs::path& raw, double from, double to) { return sox_stat(raw, from, to, "", "RMS     amplitude"); }

TEST(AudioProgramGLTest, MusicPlaysAndStopsWhileThePauseMenuIsOpen) {
    ProgramRun run;
    if (std::string missing = run.missing({"sox"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const fs::path raw = run.work() / "sound.raw";
    bool playing = false;
    {
        const DiskOutput disk(raw);
        playing = run.start(prepare_working_directory, "MusicProbe playing");
    }
    const std::string& window = run.window();
    const fs::path log = run.log();
    std::string output;
    // A second of music, then the pause menu, and a second and a half of it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double beforePause = DiskOutput::seconds_written(raw);
    const bool paused = playing && send_until(window, "key Escape", log, "Level \"PauseLevel\" was loaded");
    const double pausedAt = DiskOutput::seconds_written(raw);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double pauseEnd = DiskOutput::seconds_written(raw);
    // Emptying the pause space logs nothing, and a second Escape would pause again: one key, sent once.
    const bool resumed = paused && run_command("xdotool windowfocus --sync " + window + " key Escape", output);
    const bool done = resumed && send_until(window, "key q", log, "MusicProbe done");
    const int status = run.wait_for_end(std::chrono::seconds(30));

    const std::string said = run.said();
    ASSERT_TRUE(playing) << said;
    EXPECT_TRUE(paused) << said;
    EXPECT_TRUE(resumed) << said;
    EXPECT_TRUE(done) << said;
    EXPECT_EQ(status, 0) << said;
    ASSERT_GT(pauseEnd, pausedAt + LATENCY + 0.5);
    const double music = rms(raw, beforePause - 0.8, beforePause);
    const double pause = rms(raw, pausedAt + LATENCY, pauseEnd);
    EXPECT_GT(music, 0.05) << "no music before the pause";
    EXPECT_GE(pause, 0.0) << "sox could not read the pause";
    EXPECT_LT(pause, 0.001) << "music went on in the pause menu";
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
