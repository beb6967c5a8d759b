// The start-up preloader's queue and frame logic, with a recording file function in place of texture loads.
#include "Graphics/TexturePreloader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs the preloader on a small temporary folder and records the paths it hands out instead of
// loading them. A test builds the preloader through make, calls arm to start the wait, then calls
// step once per frame until it returns true. The fixture must outlive its preloader and stay in
// place, since the recording function holds a pointer to it.
struct Fixture {
    TempFolder folder;
    std::vector<std::string> loaded;

    Fixture() {
        write_file(folder.path() / "a.png", "x");
        write_file(folder.path() / "b.png", "x");
        std::filesystem::create_directories(folder.path() / "Looping");
        write_file(folder.path() / "Looping" / "c.png", "x");
    }
    TexturePreloader make() {
        return TexturePreloader(folder.path(), true, [this](const std::string& path) { loaded.push_back(path); });
    }
};

TEST(TexturePreloaderTest, QueuesEveryEntryBelowTheFolderSubFoldersIncluded) {
    Fixture fixture;
    TexturePreloader preloader = fixture.make();
    EXPECT_EQ(preloader.get_total(), 4);   // two files, the folder "Looping" and the file in it
    EXPECT_EQ(preloader.get_loaded(), 0);
    EXPECT_FLOAT_EQ(preloader.get_progress(), 0.0f);
}

TEST(TexturePreloaderTest, WaitsTwoFramesThenLoadsWithinTheBudget) {
    Fixture fixture;
    TexturePreloader preloader = fixture.make();
    preloader.arm();
    // The first two steps after arm load nothing, however large the budget; the third takes the
    // whole queue and reports the end.
    EXPECT_FALSE(preloader.step(1e9));
    EXPECT_FALSE(preloader.step(1e9));
    EXPECT_TRUE(fixture.loaded.empty());
    EXPECT_TRUE(preloader.step(1e9));
    // The folder "Looping" is counted too: its path goes to the file function like the others.
    EXPECT_EQ(fixture.loaded.size(), 4u);
    EXPECT_FLOAT_EQ(preloader.get_progress(), 1.0f);
}

TEST(TexturePreloaderTest, NoBudgetStillLoadsOneFilePerSliceAndProgressIsAFraction) {
    Fixture fixture;
    TexturePreloader preloader = fixture.make();
    // A copy taken before any step, so the order check at the end does not depend on what step
    // does to the queue.
    const std::deque<std::string> queued = preloader.get_files();
    preloader.arm();
    preloader.step(0.0);
    preloader.step(0.0);
    for (int slice = 1; slice <= 4; ++slice) {
        // A spent budget still lets one entry through, so progress goes 0.25, 0.5, 0.75, 1 and
        // only the fourth slice returns true.
        EXPECT_EQ(preloader.step(0.0), slice == 4);
        EXPECT_EQ(preloader.get_loaded(), slice);
        EXPECT_FLOAT_EQ(preloader.get_progress(), static_cast<float>(slice) / 4.0f);
    }
    EXPECT_EQ(std::vector<std::string>(queued.begin(), queued.end()), fixture.loaded);   // in scan order
}

TEST(TexturePreloaderTest, NothingLoadsBeforeTheLoadingScreenStarts) {
    Fixture fixture;
    TexturePreloader preloader = fixture.make();
    // Three steps are one more than the wait after arm, so a countdown that ran without arm would
    // load here.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(preloader.step(1e9));
    }
    EXPECT_TRUE(fixture.loaded.empty());
}

TEST(TexturePreloaderTest, MissingOrUnreadableFolderIsAnEmptyQueueThatEndsAtOnce) {
    TempFolder folder;
    write_file(folder.path() / "not-a-folder", "x");
    for (const std::filesystem::path& path : {folder.path() / "missing", folder.path() / "not-a-folder"}) {
        SCOPED_TRACE(path.string());
        // The null file function is acceptable because an empty queue gives it nothing to be
        // called with.
        TexturePreloader preloader(path, true, nullptr);
        EXPECT_EQ(preloader.get_total(), 0);
        // An empty queue counts as complete, not as 0 divided by 0.
        EXPECT_FLOAT_EQ(preloader.get_progress(), 1.0f);
        preloader.arm();
        EXPECT_TRUE(preloader.step(0.0));   // still waiting its two frames, yet nothing is left to load
    }
}

} // namespace
