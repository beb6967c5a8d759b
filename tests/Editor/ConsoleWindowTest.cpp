// "Console.log": moved aside when it is full, and lines too long for it cut, in the file and in the console.
#include "Editor/Console/ConsoleWindow.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void write_bytes(const std::filesystem::path& path, size_t size, char fill) {
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

TEST(ConsoleWindowTest, FullLogIsMovedAsideAtStartAndWhileRunning) {
    TempFolder folder;
    const std::filesystem::path log = folder.path() / "Console.log";
    const std::filesystem::path older = folder.path() / "Console.log.1";
    write_bytes(older, 10, 'o');   // an older one is replaced
    write_bytes(log, ConsoleWindow::MAX_LOG_BYTES + 1, 'x');
    {
        ConsoleWindow console({0.0f, 0.0f}, {1.0f, 1.0f}, "~", folder.str());
        console.add_line(0, "{00FF00}INFO: first");
        EXPECT_EQ(std::filesystem::file_size(older), ConsoleWindow::MAX_LOG_BYTES + 1);
        EXPECT_EQ(read_file(log), "INFO: first\n");

        // While running: the line that passes the size still goes in, then the next file begins.
        const std::string line(ConsoleWindow::MAX_LINE_BYTES - 1, 'y');
        const long lines = ConsoleWindow::MAX_LOG_BYTES / static_cast<long>(line.size() + 1) + 1;
        for (long i = 0; i < lines; ++i) {
            console.add_line(0, line + (i % 2 ? "a" : "b"));
        }
        console.add_line(0, "after");
    }
    EXPECT_GT(std::filesystem::file_size(older), static_cast<std::uintmax_t>(ConsoleWindow::MAX_LOG_BYTES));
    EXPECT_TRUE(read_file(older).rfind("INFO: first\n", 0) == 0);
    const std::string fresh = read_file(log);
    EXPECT_LT(fresh.size(), 2 * ConsoleWindow::MAX_LINE_BYTES + 8);
    EXPECT_TRUE(fresh.size() >= 6 && fresh.compare(fresh.size() - 6, 6, "after\n") == 0);
}

TEST(ConsoleWindowTest, LongLineIsCutInTheConsoleAndTheFile) {
    TempFolder folder;
    const std::string huge(4u << 20, 'z');
    ConsoleWindow console({0.0f, 0.0f}, {1.0f, 1.0f}, "~", folder.str());
    console.add_line(0, huge);
    console.add_line(0, huge); // counted as a repeat of the cut line
    const std::string kept = console.get_messages().back().m_text;
    EXPECT_EQ(kept.size(), ConsoleWindow::MAX_LINE_BYTES + std::string(" [... 4128768 more bytes cut]").size());
    EXPECT_EQ(kept.substr(ConsoleWindow::MAX_LINE_BYTES), " [... 4128768 more bytes cut]");
    EXPECT_EQ(console.get_messages().back().m_repeatCount, 1);
    EXPECT_EQ(read_file(folder.path() / "Console.log"), kept + "\n" + kept + "\n");
}

} // namespace
