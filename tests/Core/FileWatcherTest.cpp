// The polling watcher over a temporary folder, with write times set explicitly (no sleeping).
#include "Core/FileWatcher.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Event = std::pair<std::string, utils::FileStatus>;
using utils::FileStatus;

// A watched folder holding "a.lua" and "sub/b.lua", every time set to a fixed start, and the events of each poll.
class FileWatcherTest : public testing::Test {
protected:
    FileWatcherTest() {
        fs::create_directories(m_root.path() / "sub");
        write_file(m_root.path() / "a.lua", "A = {}");
        write_file(m_root.path() / "sub" / "b.lua", "B = {}");
        // Set after both files exist, because creating b.lua also changes the time of its folder.
        for (const char* entry : {"a.lua", "sub/b.lua", "sub"}) {
            fs::last_write_time(m_root.path() / entry, m_start);
        }
    }

    std::string path(const std::string& entry) const { return m_root.str() + entry; }
    // Seconds count from the fixed start, so two touches differ by as much as the test says,
    // without waiting for the clock.
    void touch(const std::string& entry, int seconds) {
        fs::last_write_time(path(entry), m_start + std::chrono::seconds(seconds));
    }
    // The listener is added for one poll and removed before returning: it writes into the local
    // `events` by reference, which would dangle in the next poll.
    std::vector<Event> poll(FileWatcher& watcher) {
        std::vector<Event> events;
        const int id = watcher.m_onFileChanged.add(
            [&events](const std::string& changed, FileStatus status) { events.emplace_back(changed, status); });
        watcher.poll();
        watcher.m_onFileChanged.remove(id);
        return events;
    }

    TempFolder m_root;
    // An hour back, so that a file written during the test does not share this time by chance.
    const fs::file_time_type m_start = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

TEST_F(FileWatcherTest, SequencesOfChanges) {
    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<Event> expected;
    };
    // The steps build on each other: one watcher sees them in order, c.lua is created in the
    // second and deleted in the sixth, and the seconds rise so that a touched file gets a new
    // time.
    const Step steps[] = {
        {"nothing changed", [] {}, {}},
        {"a new file", [&] { write_file(path("c.lua"), "C = {}"); touch("c.lua", 1); },
         {{path("c.lua"), FileStatus::CREATED}}},
        {"a changed time", [&] { touch("a.lua", 2); }, {{path("a.lua"), FileStatus::MODIFIED}}},
        {"two changes before the poll", [&] { touch("a.lua", 3); touch("a.lua", 4); },
         {{path("a.lua"), FileStatus::MODIFIED}}},
        {"saved through a renamed temporary file",
         [&] {
             // The temporary file comes and goes between two polls, so the watcher does not see
             // it; a.lua merely goes from second 4 to second 5 and counts as modified, not as
             // erased and created.
             write_file(path("a.lua.tmp"), "A = {1}");
             touch("a.lua.tmp", 5);
             fs::rename(path("a.lua.tmp"), path("a.lua"));
         },
         {{path("a.lua"), FileStatus::MODIFIED}}},
        {"a deleted file", [&] { fs::remove(path("c.lua")); }, {{path("c.lua"), FileStatus::ERASED}}},
        {"a link to nothing", [&] { fs::create_symlink(path("gone.lua"), path("dangling.lua")); }, {}},
        {"a sub-folder's file and the folder's own time",
         [&] { touch("sub/b.lua", 6); touch("sub", 6); },
         {{path("sub"), FileStatus::MODIFIED}, {path("sub/b.lua"), FileStatus::MODIFIED}}},
    };
    // Construction takes the first snapshot, so the files already there are not reported and the
    // first step expects nothing.
    FileWatcher watcher(m_root.str(), true);
    EXPECT_TRUE(watcher._contains(path("sub/b.lua")));
    EXPECT_TRUE(watcher._contains(path("sub")));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        std::vector<Event> events = poll(watcher);
        std::sort(events.begin(), events.end()); // the walk's order is the file system's
        // The expected lists must be in sorted order too: "sub" stands before "sub/b.lua".
        EXPECT_EQ(events, step.expected);
    }
    EXPECT_EQ(poll(watcher), std::vector<Event>{}) << "every change is reported once";
}

TEST_F(FileWatcherTest, NotRecursiveLeavesSubFoldersUnwalked) {
    FileWatcher watcher(m_root.str(), false);
    EXPECT_TRUE(watcher._contains(path("sub")));
    EXPECT_FALSE(watcher._contains(path("sub/b.lua")));
    // Changing the time of b.lua leaves that of its folder alone, so the watched `sub` has nothing
    // to report either.
    touch("sub/b.lua", 1);
    EXPECT_EQ(poll(watcher), std::vector<Event>{});
}

TEST_F(FileWatcherTest, FolderThatCannotBeWalkedIsEmpty) {
    for (const std::string& folder : {path("missing/"), path("a.lua/"), std::string()}) {
        SCOPED_TRACE(folder);
        FileWatcher watcher(folder, true);
        EXPECT_EQ(poll(watcher), std::vector<Event>{});
    }
    // A watched folder that goes away: its files are erased, and nothing is raised.
    FileWatcher watcher(m_root.str(), true);
    fs::remove_all(m_root.path());
    // These are a.lua, sub and sub/b.lua; once reported they are forgotten, so the next poll has
    // nothing.
    EXPECT_EQ(poll(watcher).size(), 3u);
    EXPECT_EQ(poll(watcher), std::vector<Event>{});
}

TEST_F(FileWatcherTest, WatchingAnotherFolderReportsNothingOfIt) {
    FileWatcher watcher(path("missing/"), true);
    // Switching takes a fresh snapshot: a.lua is known at once and is not reported as created.
    watcher.watch(m_root.str());
    EXPECT_TRUE(watcher._contains(path("a.lua")));
    EXPECT_EQ(poll(watcher), std::vector<Event>{});
}

} // namespace
