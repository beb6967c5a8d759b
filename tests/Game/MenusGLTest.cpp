// The game's menus in the real program under Xvfb, driven with xdotool: the main menu's Play, Escape into the
// pause menu, a hovered button's texture, the options and the key bindings (jump rebound to K and saved), the
// fullscreen check box and the resolution list, and Resume; "Console.log" tells the way and holds no error.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace real_program;

void prepare_working_directory(const fs::path& work) {
    const fs::path repository = fs::current_path();
    fs::copy("Data", work / "Data", fs::copy_options::recursive);
    fs::create_directory_symlink(repository / "Shaders", work / "Shaders");
    fs::create_directory_symlink(repository / "Assets", work / "Assets");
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
    // Sends `commands` until `line` has shown one more time than it had before, at most `attempts` times.
    bool until(const std::string& commands, const std::string& line, int attempts = 8) {
        return send_until_another(m_window, commands, m_log, line, attempts);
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

TEST(MenusGLTest, PauseOptionsKeyBindingsAndBackIntoTheGame) {
    std::string output;
    if (const std::string missing = missing_screen_requirements(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const PrivateScreen screen;
    ASSERT_TRUE(screen.ok()) << "no X screen of the test's own could be started";
    TempFolder work;
    TempFolder home;
    prepare_working_directory(work.path());
    const fs::path log = console_log(home.path());
    const fs::path bindings = home.path() / "Documents/My Games/Quillmoor/Keybindings.json";
    const pid_t pid = start_program(work.path(), home.path());
    ASSERT_GT(pid, 0);

    const bool menu = wait_for_line(log, loaded("MainMenu"), std::chrono::seconds(90));
    const std::string window = menu ? find_window(pid) : std::string();
    Driver driver(window, log);
    // 1. Play, then Escape pauses the game.
    const bool playing = menu && driver.click_until(0, 0, loaded("Meadow"));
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
    bool saved = false;
    for (int attempt = 0; keys && !saved && attempt < 5; ++attempt) {
        run_command("xdotool windowfocus --sync " + window + " " + driver.at(0, 18) + " sleep 0.2 click 1 sleep 0.3 key k sleep 0.3 " +
                        driver.at(0, -16) + " sleep 0.2 click 1 sleep 0.5",
                    output);
        saved = read_file(bindings).find("\"Binding\": 75") != std::string::npos;
    }
    // 4. Escape steps back to the pause menu; Options again: windowed, then 1280 x 720.
    const bool back = keys && driver.until("key Escape", loaded("PauseLevel"));
    const bool optionsAgain = back && driver.click_until(0, -11, loaded("OptionsMenu"));
    std::string geometry;
    if (optionsAgain) {
        run_command("xdotool windowfocus --sync " + window + " " + driver.at(20, 22) + " sleep 0.2 click 1 sleep 1", output);
        // The list opens on one press and takes the option on the next; the window answers a moment later.
        for (int attempt = 0; attempt < 5 && geometry.find("1280x720") == std::string::npos; ++attempt) {
            run_command("xdotool windowfocus --sync " + window + " " + driver.at(20, 13) + " sleep 0.2 click 1 sleep 0.5 " +
                            driver.at(20, 0) + " sleep 0.2 click 1",
                        output);
            for (int wait = 0; wait < 20 && geometry.find("1280x720") == std::string::npos; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                run_command("xdotool getwindowgeometry " + window, geometry);
            }
        }
        driver.set_width(1280);
    }
    // 5. Escape to the pause menu, Resume, and one Escape pauses again: Resume emptied the pause space (had it
    //    not, that Escape would have closed the pause menu instead).
    const bool pausedAgain = optionsAgain && driver.until("key Escape", loaded("PauseLevel"));
    if (pausedAgain) {
        run_command("xdotool windowfocus --sync " + window + " " + driver.at(0, 0) + " sleep 0.2 click 1 sleep 1", output);
    }
    const bool resumed = pausedAgain && driver.until("key Escape", loaded("PauseLevel"), 1);
    const bool mainMenu = resumed && driver.click_until(0, -22, loaded("MainMenu"));
    if (mainMenu) {
        driver.click_until(0, -22, "Shutting down Engine");
    }
    const int status = wait_for_exit(pid, std::chrono::seconds(30));
    const std::string said = read_file(log);

    ASSERT_TRUE(menu) << said;
    EXPECT_TRUE(playing) << said;
    ASSERT_TRUE(paused) << said;
    EXPECT_NEAR(hovered[0], 70, 6) << "Resume is not shown hovered";
    EXPECT_NEAR(hovered[2], 176, 6);
    ASSERT_TRUE(options) << said;
    ASSERT_TRUE(keys) << said;
    EXPECT_TRUE(saved) << read_file(bindings);
    ASSERT_TRUE(back) << said;
    EXPECT_NE(geometry.find("1280x720"), std::string::npos) << geometry;
    EXPECT_TRUE(resumed) << said;
    EXPECT_TRUE(mainMenu) << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
