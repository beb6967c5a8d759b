// The game as a player meets it: the real program on the repository's data under Xvfb, its sound written by
// SDL's disk driver, driven with xdotool: the main menu's Play, running and a jump in the first level, Escape,
// Resume (a second Escape pauses again), then the pause menu's Main menu and the main menu's Quit, exit code 0.
// sox finds the level's music before the jump and the jump's rising chirp in the sound written after it.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace real_program;

// The top of the jump's chirp (300 to 700 Hz), and the level's tune (notes of 262 to 523 Hz, each with its lower
// octave); the ambience stays below 150 Hz. Steep edges keep the tune's highest note out of the jump's band.
const char JUMP_BAND[] = "sinc -t 30 590-720";
const char MUSIC_BAND[] = "sinc -t 30 250-540";

constexpr double LATENCY = 0.6;   // seconds: sound queued before a moment may still come out after it

std::string loaded(const std::string& level) { return "Level \"" + level + "\" was loaded"; }

// A point of the interface (12 pixels a unit on the 1920 x 1080 screen, the origin at its centre).
std::string click_at(float x, float y) {
    return "mousemove " + std::to_string(static_cast<int>(960 + 12 * x)) + " " +
           std::to_string(static_cast<int>(540 - 12 * y)) + " sleep 0.2 click 1";
}

TEST(RealGameGLTest, PlayRunJumpPauseResumeAndQuitFromTheMenuWithMusicAndTheJumpHeard) {
    ProgramRun run;
    if (std::string missing = run.missing({"sox"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const fs::path raw = run.work() / "sound.raw";
    bool menu = false;
    {
        const DiskOutput disk(raw);
        menu = run.start(link_repository_data, loaded("MainMenu"));
    }
    const std::string& window = run.window();
    const fs::path log = run.log();
    const bool playing = menu && send_until_another(window, click_at(0, 0), log, loaded("Meadow"));
    // The level's music alone for a while, past what the click on Play may still have queued (the button's own
    // sound), then a run to the right and one jump, and the sound written for a while after it.
    const double playingAt = DiskOutput::seconds_written(raw);
    const double musicEnd = DiskOutput::wait_until_written(raw, playingAt + LATENCY + 1.5);
    if (playing) {
        run.send("keydown d sleep 0.5 keydown w sleep 0.15 keyup w sleep 0.4 keyup d");
    }
    const double jumpEnd = DiskOutput::wait_until_written(raw, DiskOutput::seconds_written(raw) + LATENCY + 1.0);
    const bool paused = playing && send_until_another(window, "key Escape", log, loaded("PauseLevel"));
    // Resume closes the pause menu: Escape then opens it again rather than closing it.
    const bool resumed = paused && send_until_another(window, click_at(0, 0) + " sleep 0.5 key Escape", log, loaded("PauseLevel"));
    const bool backInMenu = resumed && send_until_another(window, click_at(0, -22), log, loaded("MainMenu"));
    if (backInMenu) {
        run.send(click_at(0, -22));
    }
    const int status = run.wait_for_end(std::chrono::seconds(30));

    const std::string said = run.said();
    ASSERT_TRUE(menu) << said;
    ASSERT_TRUE(playing) << said;
    EXPECT_TRUE(paused) << said;
    EXPECT_TRUE(resumed) << said;
    EXPECT_TRUE(backInMenu) << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");

    const double music = sox_stat(raw, musicEnd - 1.5, musicEnd, MUSIC_BAND, "RMS     amplitude");
    const double quietBand = sox_stat(raw, musicEnd - 1.5, musicEnd, JUMP_BAND, "Maximum amplitude");
    const double jumpBand = sox_stat(raw, musicEnd, jumpEnd, JUMP_BAND, "Maximum amplitude");
    EXPECT_GT(music, 0.03) << "no music in the level";
    EXPECT_GE(quietBand, 0.0) << "sox could not read the sound";
    EXPECT_GT(jumpBand, 0.15) << "no jump heard";
    EXPECT_GT(jumpBand, 8.0 * quietBand) << "the jump's band is no louder than with the music alone";
}

} // namespace
