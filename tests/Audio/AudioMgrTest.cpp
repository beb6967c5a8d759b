// AudioMgr over the fixture folder: what the GUIDs file loads (CR LF lines, an event before its bank, a path
// holding "bank", a name too long for a path, a missing file), one studio call per bank or event however often asked, the error texts,
// the bus helpers' failures, the Escape table's audio calls, and the release at exit.
#include "AudioFixture.h"

#include "App/HotKeys.h"
#include "Core/Log.h"
#include "Core/Space.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace audio_test;

TEST(AudioMgrTest, TheGuidsFileLoadsItsBanksAndEventsInOrder) {
    AudioFixture fixture;
    LogCapture log;
    fixture.audio().parseGUID();

    // CR LF lines still name their banks; "Broken" is malformed, and the Riverbank event counts as a bank line.
    std::vector<std::string> banks;
    for (const auto& [name, bank] : fixture.audio().get_banks()) {
        banks.push_back(name);
    }
    EXPECT_EQ(banks, std::vector<std::string>{"Master"});
    EXPECT_EQ(fixture.studio().calls("loadBankFile"), 3);
    // The theme came before its bank and failed; the missing event never loads.
    std::vector<std::string> events;
    for (const auto& [path, instance] : fixture.audio().get_events()) {
        events.push_back(path);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"event:/Misc/Ambience", "event:/SFX/Tone"}));
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 4u);   // theme, Broken, Ambience/Riverbank, Missing
    EXPECT_TRUE(log.contains(Snd::result_text(Snd::ERR_EVENT_NOTFOUND)));

    // Asked again, nothing reaches the studio.
    const int getEvents = fixture.studio().calls("getEvent");
    fixture.audio().load_bank("Master", "anything");
    fixture.audio().load_event("event:/SFX/Tone");
    EXPECT_EQ(fixture.studio().calls("loadBankFile"), 3);
    EXPECT_EQ(fixture.studio().calls("getEvent"), getEvents);
    // A path with a NUL inside would reach the studio cut short, naming the theme: refused.
    fixture.audio().load_event(std::string("event:/Music/Theme\0x", 20));
    EXPECT_EQ(fixture.audio().get_events().size(), 2u);
    EXPECT_TRUE(log.contains("holds a NUL character"));
    // The theme loads on demand now that its bank is in.
    fixture.audio().load_event("event:/Music/Theme");
    EXPECT_NE(fixture.audio().find_event("event:/Music/Theme"), nullptr);
}

TEST(AudioMgrTest, ABankNameNoFileSystemTakesIsAnErrorNotACrash) {
    AudioFixture fixture;
    LogCapture log;
    std::ofstream(fixture.folder() / "GUIDs.txt") << "{00000000-0000-0000-0000-000000000000} bank:/"
                                                 << std::string(5000, 'x') << "\n";
    fixture.audio().parseGUID();
    EXPECT_TRUE(fixture.audio().get_banks().empty());
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
}

TEST(AudioMgrTest, AMissingGuidsFileLoadsNothing) {
    AudioFixture fixture;
    LogCapture log;
    std::filesystem::remove(fixture.folder() / "GUIDs.txt");
    fixture.audio().parseGUID();
    EXPECT_EQ(log.lines(LOG_LEVEL_ERROR).size(), 1u);
    EXPECT_TRUE(log.contains("FMOD ERROR:: The GUID file could not be opened!!"));
    EXPECT_TRUE(fixture.audio().get_banks().empty());
}

TEST(AudioMgrTest, ErrorCheckLogsOurTextForEveryFailure) {
    AudioFixture fixture;
    struct Case {
        Snd::Result result;
        bool failed;
        const char* text;
    };
    const Case cases[] = {
        {0, false, nullptr},
        {2, true, "Error trying to allocate a channel."},
        {81, true, "An error this library never raises."},
        {82, true, "Unknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        LogCapture log;
        EXPECT_EQ(fixture.audio()._error_check(c.result), c.failed);
        const std::vector<std::string> errors = log.lines(LOG_LEVEL_ERROR);
        ASSERT_EQ(errors.size(), c.text ? 1u : 0u);
        if (c.text) {
            EXPECT_NE(errors[0].find(std::string("ERROR: ") + c.text + " - AudioMgr.cpp AudioMgr::_error_check:"),
                      std::string::npos)
                << errors[0];
        }
    }
}

TEST(AudioMgrTest, BusHelpersReportFailureAndNeverAnUnwrittenVolume) {
    AudioFixture fixture;
    LogCapture log;
    fixture.audio().parseGUID();
    struct Case {
        const char* bus;
        bool paused;
        float volume;
    };
    const Case cases[] = {{"Music", false, 0.25f}, {"", false, 0.5f}, {"Nowhere", true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bus);
        EXPECT_EQ(fixture.audio().set_bus_paused(c.bus, true), c.paused);   // true means it failed
        fixture.audio().set_bus_volume(c.bus, c.volume);
        EXPECT_EQ(fixture.audio().get_bus_volume(c.bus), c.volume);
    }
    EXPECT_TRUE(log.contains(Snd::result_text(Snd::ERR_BUS_NOTFOUND)));
}

TEST(AudioMgrTest, EscapePausesTheMusicBusAndTheAmbienceThenResumesThem) {
    AudioFixture fixture;
    LogCapture log;
    fixture.audio().parseGUID();
    fixture.audio().load_event("event:/Music/Theme");
    for (const char* path : {"event:/Music/Theme", "event:/Misc/Ambience"}) {
        ASSERT_EQ(fixture.audio().find_event(path)->start(), Snd::OK);
    }
    fixture.advance();
    Space game("Game"), hud("HUD"), pause("Pause");
    const auto positions = [&fixture] {
        return std::pair(fixture.instance("event:/Music/Theme")->m_position,
                         fixture.instance("event:/Misc/Ambience")->m_position);
    };
    const auto musicPaused = [&fixture] {
        return fixture.studio().bus_by_path("bus:/Music")->m_paused;
    };

    HotKeys::apply_escape(HotKeys::decide_escape(true, ""), game, hud, pause);
    EXPECT_TRUE(musicPaused());
    EXPECT_TRUE(fixture.instance("event:/Misc/Ambience")->m_paused);
    const auto frozen = positions();
    const size_t mixedBefore = fixture.mixed_frames();
    fixture.advance(3);
    EXPECT_EQ(positions(), frozen);
    EXPECT_EQ(rms(fixture.mix(), mixedBefore, fixture.mixed_frames()), 0.0);

    HotKeys::apply_escape(HotKeys::decide_escape(true, "PauseLevel"), game, hud, pause);
    EXPECT_FALSE(musicPaused());
    fixture.advance();
    EXPECT_EQ(positions(), std::pair(frozen.first + BLOCK, frozen.second + BLOCK));
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 4u);   // the GUIDs file's own, nothing from the pause
}

TEST(AudioMgrTest, AfterTheReleaseEveryCallDoesNothing) {
    AudioFixture fixture;
    LogCapture loading;
    fixture.audio().parseGUID();
    LogCapture log;
    fixture.audio().release();
    EXPECT_TRUE(fixture.audio().is_released());
    EXPECT_TRUE(fixture.audio().get_events().empty());
    fixture.audio().update();
    fixture.audio().load_event("event:/SFX/Tone");
    fixture.audio().stop_event("event:/SFX/Tone", Snd::STOP_IMMEDIATE);
    fixture.audio().set_bus_volume("Music", 1.0f);
    EXPECT_EQ(fixture.audio().get_bus_volume("Music"), 0.0f);
    EXPECT_TRUE(fixture.audio().set_bus_paused("Music", true));
    EXPECT_EQ(fixture.audio().find_event("event:/SFX/Tone"), nullptr);
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 0u);
}
