// The game's menus in the real program under Xvfb, windowed by F11 and driven with xdotool: the main menu's
// Play, Escape into the pause menu, a hovered button's texture, the options and the key bindings (jump
// rebound to K and saved), the fullscreen check box both ways, the music slider dragged (its knob on the
// screen, the bus volume told by a probe), the resolution list, and Resume, after which the game counts on
// (a probe) and the music is heard (SDL's disk output); "Console.log" tells the way and holds no error.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace real_program;

// The game's data with two probes: one in the first level plays the music and counts the game's seconds,
// one in the options menu says the music bus's volume.
void prepare_working_directory(const fs::path& work) {
    copy_repository_data(work);
    for (const char* probe : {"GameProbe.lua", "VolumeProbe.lua"}) {
        fs::copy_file(fs::path("tests/fixtures/menus_program/Scripts") / probe, work / "Data/Scripts" / probe);
    }
    append_to_level(work, "Meadow", R"({
        "Name": "GameProbe",
        "SoundEmitter": {"Events": [{"Engine Event": "Music", "FMOD Event": "event:/Music/Theme"}]},
        "Behavior": {"BehaviorScripts": {"GameProbe": {}}}})");
    append_to_level(work, "OptionsMenu", R"({
        "Name": "VolumeProbe",
        "SoundEmitter": {},
        "Behavior": {"BehaviorScripts": {"VolumeProbe": {}}}})");
}

// Drives the program's window; points are in the interface's world units (12 pixels a unit at 1920 wide).
class Driver {
public:
    Driver(std::string window, fs::path log) : m_window(std::move(window)), m_log(std::move(log)) {}

    std::string at(float x, float y) const {
        const float scale = static_cast<float>(m_width) / 160.0f;
        const int px = static_cast<int>(std::lround(m_width / 2.0f + scale * x));
        const int py = static_cast<int>(std::lround(m_width * 9.0f / 32.0f - scale * y));
        return "mousemove --window " + m_window + " " + std::to_string(px) + " " + std::to_string(py);
    }
    // Sends `commands` once and waits for `line` to show one more time than it had before.
    bool until(const std::string& commands, const std::string& line) {
        return send_until_another(m_window, commands, m_log, line);
    }
    bool click_until(float x, float y, const std::string& line) {
        return until(at(x, y) + " sleep 0.2 click 1", line);
    }
    void set_width(int width) { m_width = width; }

private:
    std::string m_window;
    fs::path m_log;
    int m_width = 1920;
};

std::string loaded(const std::string& level) { return "Level \"" + level + "\" was loaded"; }

// Whether the window is fullscreen: with no window manager the window then stands above every other.
bool is_fullscreen(const std::string& window) {
    std::string output;
    run_command("xwininfo -id " + window, output);
    return output.find("Override Redirect State: yes") != std::string::npos;
}

bool wait_for_fullscreen(const std::string& window, bool fullscreen) {
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (is_fullscreen(window) == fullscreen) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool near(const std::array<int, 3>& pixel, const std::array<int, 3>& colour) {
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(pixel[channel] - colour[channel]) > 12) {
            return false;
        }
    }
    return true;
}

// The pixels of `colour` in the square of `size` pixels centred on (x, y).
int count_near(const Screenshot& shot, int x, int y, int size, const std::array<int, 3>& colour) {
    int count = 0;
    for (int dy = -size / 2; dy < size / 2; ++dy) {
        for (int dx = -size / 2; dx < size / 2; ++dx) {
            count += near(shot.at(x + dx, y + dy), colour) ? 1 : 0;
        }
    }
    return count;
}

// The screen once `ready` holds for it, or as it is after three seconds: what the program draws lags behind
// what it was told.
template <class Ready>
Screenshot screen_until(const std::string& window, const Ready& ready) {
    Screenshot shot = grab_screen_above(window);
    for (int attempt = 0; attempt < 30 && !ready(shot); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shot = grab_screen_above(window);
    }
    return shot;
}

constexpr double LATENCY = 0.6;   // seconds: sound queued before Resume may still come out after it

// The interface's colours: the check mark and the slider's filled part, the knob, the slider's empty part.
constexpr std::array<int, 3> ORANGE{238, 177, 120};
constexpr std::array<int, 3> KNOB_BLUE{70, 104, 176};

TEST(MenusGLTest, PauseOptionsKeyBindingsAndBackIntoTheGame) {
    ProgramRun run;
    if (std::string missing = run.missing({"xwd", "sox"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const fs::path raw = run.work() / "sound.raw";
    bool menu = false;
    {
        const DiskOutput disk(raw);
        menu = run.start(prepare_working_directory, loaded("MainMenu"));
    }
    const fs::path log = run.log();
    const fs::path bindings = run.save_folder() / "Keybindings.json";
    const std::string& window = run.window();
    std::string output;
    Driver driver(window, log);
    // Each step's input goes once; what it does is then waited for.
    const auto wait_until = [](const auto& done) {
        for (int wait = 0; wait < 50 && !done(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return done();
    };
    // 0. F11: the program starts fullscreen; the rest runs windowed.
    if (menu) {
        run.send("key F11");
    }
    const bool windowed = menu && wait_for_fullscreen(window, false);
    // 1. Play, then Escape pauses the game.
    const bool playing = windowed && driver.click_until(0, 0, loaded("Meadow"));
    const bool paused = playing && driver.until("key Escape", loaded("PauseLevel"));
    // 2. The hovered Resume button shows its hovered texture (the hovered blue, left of the caption).
    std::array<int, 3> hovered{-1, -1, -1};
    if (paused) {
        run_command("xdotool " + driver.at(0, 0) + " sleep 0.5", output);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        hovered = grab_screen().at(960 - 150, 540);
    }
    // 3. Options, key bindings: jump rebound to K and saved.
    const bool options = paused && driver.click_until(0, -11, loaded("OptionsMenu"));
    const bool keys = options && driver.click_until(0, -26, loaded("KeybindingSettings"));
    if (keys) {
        run.send(driver.at(0, 18) + " sleep 0.2 click 1 sleep 0.3 key k sleep 0.3 " + driver.at(0, -16) +
                 " sleep 0.2 click 1");
    }
    const bool saved =
        keys && wait_until([&bindings] { return read_file(bindings).find("\"Binding\": 75") != std::string::npos; });
    // 4. Escape steps back to the pause menu; Options again.
    const bool back = keys && driver.until("key Escape", loaded("PauseLevel"));
    const bool optionsAgain = back && driver.click_until(0, -11, loaded("OptionsMenu"));
    // 5. The check box (at (20, 22), 72 pixels square) makes the window fullscreen and shows its mark; a second
    //    click makes it windowed again and the mark goes.
    const auto click_checkbox = [&](bool fullscreen) {
        run.send(driver.at(20, 22) + " sleep 0.2 click 1");
        return wait_for_fullscreen(window, fullscreen);
    };
    const auto mark = [](const Screenshot& shot) { return count_near(shot, 1200, 276, 72, ORANGE); };
    const bool toFullscreen = optionsAgain && click_checkbox(true);
    const int markFullscreen = toFullscreen ? mark(screen_until(window, [&](const Screenshot& shot) { return mark(shot) > 100; })) : -1;
    const bool toWindowed = toFullscreen && click_checkbox(false);
    const int markWindowed = toWindowed ? mark(screen_until(window, [&](const Screenshot& shot) { return mark(shot) == 0; })) : -1;
    // 6. The music slider (32 x 2 at (20, 3), the knob at its right end) dragged from its knob to the middle:
    //    the knob follows and the bus volume is a half.
    std::array<int, 3> knobThere{-1, -1, -1};
    std::array<int, 3> knobGone{-1, -1, -1};
    const bool dragged = toWindowed && driver.until(driver.at(36, 3) + " sleep 0.2 mousedown 1 sleep 0.3 " + driver.at(28, 3) +
                                                        " sleep 0.2 " + driver.at(20, 3) + " sleep 0.3 mouseup 1",
                                                    "VolumeProbe Music 0.50");
    if (dragged) {
        const Screenshot shot = screen_until(window, [](const Screenshot& shot) {
            return near(shot.at(1200, 504), KNOB_BLUE) && !near(shot.at(1392, 504), KNOB_BLUE);
        });
        knobThere = shot.at(1200, 504);
        knobGone = shot.at(1392, 504);
    }
    // 7. 1280 x 720 from the resolution list.
    std::string geometry;
    if (dragged) {
        // The list opens on one press and takes the option on the next; the window answers a moment later.
        run.send(driver.at(20, 13) + " sleep 0.2 click 1 sleep 0.5 " + driver.at(20, 0) + " sleep 0.2 click 1");
        wait_until([&] {
            run_command("xdotool getwindowgeometry " + window, geometry);
            return geometry.find("1280x720") != std::string::npos;
        });
        driver.set_width(1280);
    }
    // 8. Escape to the pause menu, Resume: the game counts on (its first second after Resume, then two more)
    //    with the music playing; then one Escape pauses again: Resume emptied the pause space (had it not, that
    //    Escape would have closed the pause menu instead).
    const bool pausedAgain = geometry.find("1280x720") != std::string::npos && driver.until("key Escape", loaded("PauseLevel"));
    const auto game_seconds = [&log] { return count_of(read_file(log), "GameProbe second "); };
    const auto wait_for_seconds = [&game_seconds](size_t seconds, int tenths) {
        for (int wait = 0; wait < tenths && game_seconds() < seconds; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return game_seconds() >= seconds;
    };
    const size_t pausedAt = pausedAgain ? game_seconds() : 0;
    if (pausedAgain) {
        run.send(driver.at(0, 0) + " sleep 0.2 click 1");
    }
    const double resumedAt = DiskOutput::seconds_written(raw);
    const bool gameOn = pausedAgain && wait_for_seconds(pausedAt + 1, 100) && wait_for_seconds(pausedAt + 3, 200);
    const double playedUntil = DiskOutput::seconds_written(raw);
    const bool resumed = gameOn && driver.until("key Escape", loaded("PauseLevel"));
    const bool mainMenu = resumed && driver.click_until(0, -22, loaded("MainMenu"));
    if (mainMenu) {
        driver.click_until(0, -22, "Shutting down Engine");
    }
    const int status = run.wait_for_end(std::chrono::seconds(30));
    const std::string said = run.said();

    ASSERT_TRUE(menu) << said;
    EXPECT_TRUE(windowed) << "F11 left the window fullscreen";
    EXPECT_TRUE(playing) << said;
    ASSERT_TRUE(paused) << said;
    EXPECT_NEAR(hovered[0], 70, 6) << "Resume is not shown hovered";
    EXPECT_NEAR(hovered[2], 176, 6);
    ASSERT_TRUE(options) << said;
    ASSERT_TRUE(keys) << said;
    EXPECT_TRUE(saved) << read_file(bindings);
    ASSERT_TRUE(back) << said;
    EXPECT_TRUE(toFullscreen) << "the check box did not make the window fullscreen";
    EXPECT_GT(markFullscreen, 100) << "no check mark while fullscreen";
    EXPECT_TRUE(toWindowed) << "the check box did not make the window windowed";
    EXPECT_EQ(markWindowed, 0) << "a check mark while windowed";
    EXPECT_TRUE(dragged) << said;
    EXPECT_TRUE(near(knobThere, KNOB_BLUE)) << "no knob at the middle: " << knobThere[0] << " " << knobThere[1] << " " << knobThere[2];
    EXPECT_FALSE(near(knobGone, KNOB_BLUE)) << "the knob stayed at the right end";
    EXPECT_NE(geometry.find("1280x720"), std::string::npos) << geometry;
    EXPECT_TRUE(gameOn) << "the game did not go on after Resume";
    EXPECT_TRUE(resumed) << said;
    ASSERT_GT(playedUntil, resumedAt + LATENCY + 0.5);
    EXPECT_GT(sox_stat(raw, resumedAt + LATENCY, playedUntil, "", "RMS     amplitude"), 0.01) << "no music after Resume";
    EXPECT_TRUE(mainMenu) << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
