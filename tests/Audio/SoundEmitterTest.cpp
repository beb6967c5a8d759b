// SoundEmitter as scripts and level files see it: its Lua calls over the fixture's banks (lazy loading,
// playing states after the update, unmapped names, parameters, failures that add nothing, shared instances,
// auto-stop), its JSON written back byte for byte, malformed JSON skipped with warnings, and renames that
// never overwrite another entry.
#include "AudioFixture.h"

#include "Audio/SoundEmitter.h"
#include "Core/JsonWriter.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Scripting/LuaHandles.h"
#include "../Scripting/ScriptFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

using namespace audio_test;

namespace {

// The save test compares against this text exactly, so its indentation, key order and entry order
// are part of the expectation. "Gone" names an event that fails to load, for the failure checks.
const char EMITTER_JSON[] = R"({
    "Events": [
        {
            "Engine Event": "Ambience",
            "FMOD Event": "event:/Misc/Ambience"
        },
        {
            "Engine Event": "Gone",
            "FMOD Event": "event:/SFX/Missing"
        },
        {
            "Engine Event": "Music",
            "FMOD Event": "event:/Music/Theme"
        },
        {
            "Engine Event": "Tone",
            "FMOD Event": "event:/SFX/Tone"
        }
    ],
    "Auto Stop Events": true
})";

// The emitter is loaded before it is enabled, and the returned object owns it. The parse result is
// not checked here, so the JSON passed in must at least be syntactically valid; wrong shapes are
// for load() to handle.
std::shared_ptr<Object> make_emitter(const std::string& name, const char* json) {
    auto object = std::make_shared<Object>(name);
    object->add_component<Transform>();
    const std::shared_ptr<SoundEmitter> emitter = object->add_component<SoundEmitter>();
    rapidjson::Document document;
    document.Parse(json);
    emitter->load(document);
    emitter->set_enabled(true);
    return object;
}

struct SoundEmitterTest : ::testing::Test {
    // The member initialisers have all run by now, so both emitters were loaded and enabled before
    // any bank or event was.
    SoundEmitterTest() {
        fixture.audio().parseGUID();
        // Lua gets raw pointers; the members first and second keep the objects alive for the whole
        // test body.
        lua.set("first", first.get());
        lua.set("second", second.get());
        // Later scripts use the globals a and b, one made by the object's getter and one by the
        // SoundEmitter constructor. A constructor cannot hold a fatal ASSERT, hence EXPECT.
        EXPECT_TRUE(lua.run("a = first:getSoundEmitter() b = SoundEmitter.new(second:getSoundEmitter())").ok());
    }
    SoundEmitter& emitter() const { return *first->get_component<SoundEmitter>(); }

    // Declaration order matters: the audio folder and clock are set up before any emitter exists,
    // and on the way out the objects and the Lua state go before the fixture resets AudioMgr.
    AudioFixture fixture;
    LogCapture log;
    glue::State lua = make_bound_state();
    std::shared_ptr<Object> first = make_emitter("First", EMITTER_JSON);
    // Maps another name to the theme that First calls "Music", and leaves "Auto Stop Events" out,
    // so auto-stop stays off.
    std::shared_ptr<Object> second = make_emitter("Second", R"({"Events": [{"Engine Event": "Song",
        "FMOD Event": "event:/Music/Theme"}]})");
};

} // namespace

TEST_F(SoundEmitterTest, ScriptsPlayStopAndTuneTheirEvents) {
    // The theme failed in the GUIDs file (its bank came later): the first playEvent loads it.
    EXPECT_EQ(fixture.audio().find_event("event:/Music/Theme"), nullptr);
    ASSERT_TRUE(lua.run("a:playEvent('Music')").ok());
    ASSERT_NE(fixture.instance("event:/Music/Theme"), nullptr);
    // Results are compared as Lua prints them, so a float reads "1.0", not "1". setBusPause
    // returns whether it failed: "false" for Music means the call worked.
    expect_all(lua, {
        {"a:isEventPlaying('Music')", "false"},   // starting until the update
        {"b:isEventPlaying('Song')", "false"},
        {"a:isEventPlaying('Nothing')", "false"},
        {"a:getEventParameter('Tone', 'Intensity')", "0.5"},
        {"a:getEventParameter('Nothing', 'Intensity')", "0.0"},
        {"a:getBusVol('Music')", "1.0"},
        {"a:getBusVol('Nowhere')", "0.0"},
        {"a:setBusPause('Music', false)", "false"},
        {"a:setBusPause('Nowhere', false)", "true"},
    });
    fixture.advance();
    // Both emitters map a name to the one shared theme.
    expect_all(lua, {{"a:isEventPlaying('Music')", "true"}, {"b:isEventPlaying('Song')", "true"}});

    struct Case {
        const char* script;
        const char* check;
        const char* expected;
    };
    // The rows share one state and run in order: the volume 0.25 and the pause set on the way are
    // still checked after the loop. Setting 9 is clamped to 1.0, and a parameter the event lacks
    // reads 0.0.
    const Case cases[] = {
        {"a:setEventParameter('Tone', 'Intensity', 0.75)", "a:getEventParameter('Tone', 'Intensity')", "0.75"},
        {"a:setEventParameter('Tone', 'Intensity', 9)", "a:getEventParameter('Tone', 'Intensity')", "1.0"},
        {"a:setEventParameter('Tone', 'Loudness', 0.2)", "a:getEventParameter('Tone', 'Loudness')", "0.0"},
        {"a:setEventVol('Music', 0.25)", "a:isEventPlaying('Music')", "true"},
        {"a:setBusVol('Music', 0.5)", "a:getBusVol('Music')", "0.5"},
        {"a:setEventPause('Music', true)", "a:isEventPlaying('Music')", "true"},   // paused keeps its state
        {"b:stopEvent('Song')", "a:isEventPlaying('Music')", "false"},
        {"a:playEvent('Music') a:stopEventFade('Music')", "a:isEventPlaying('Music')", "false"},
        {"a:playEvent('Nothing') a:stopEvent('Nothing') a:setEventVol('Nothing', 1)", "a:isEventPlaying('Nothing')",
         "false"},
    };
    // Each script is followed by one update, because starts and stops show in the playing state
    // only after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(lua.run(c.script).ok());
        fixture.advance();
        EXPECT_EQ(lua_eval(lua, c.check), c.expected);
    }
    const Snd::StudioEngine::Instance& theme = *fixture.instance("event:/Music/Theme");
    EXPECT_EQ(theme.m_volume, 0.25f);
    EXPECT_TRUE(theme.m_paused);
    EXPECT_EQ(theme.m_lastStopMode, Snd::STOP_ALLOWFADEOUT);
    // One start came from the first playEvent('Music') and one from the row that plays and fades
    // in a single script; playing the unmapped 'Nothing' adds none.
    EXPECT_EQ(theme.m_starts, 2);
    // Unmapped names add no entry, and a failed event adds no instance.
    ASSERT_TRUE(lua.run("a:playEvent('Gone') a:setEventParameter('Gone', 'Intensity', 1)").ok());
    EXPECT_EQ(lua_eval(lua, "a:getEventParameter('Gone', 'Intensity')"), "0.0");
    EXPECT_EQ(emitter().get_events().size(), 4u);
    // Ambience and Tone from the GUIDs file, plus the theme loaded on demand.
    EXPECT_EQ(fixture.audio().get_events().size(), 3u);
    // A handle of another component type gives nil instead of a script error.
    EXPECT_EQ(lua_eval(lua, "SoundEmitter.new(first:getTransform())"), "nil");
}

TEST_F(SoundEmitterTest, AutoStopFadesEveryEventOutMusicToo) {
    fixture.audio().load_event("event:/Music/Theme");
    ASSERT_TRUE(lua.run("b:playEvent('Song') a:playEvent('Ambience')").ok());
    fixture.advance();
    second->get_component<SoundEmitter>()->set_enabled(false);   // no auto-stop: nothing happens
    EXPECT_EQ(lua_eval(lua, "a:isEventPlaying('Ambience')"), "true");
    emitter().set_enabled(false);
    // The tone was never started, yet it must show the fade-out stop too: the stop goes to every
    // mapped event that loaded, not just those playing. The theme was started through the other
    // emitter and is stopped all the same.
    for (const char* path : {"event:/Music/Theme", "event:/Misc/Ambience", "event:/SFX/Tone"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fixture.instance(path)->m_lastStopMode, Snd::STOP_ALLOWFADEOUT);
        // No update has run since the stop, so the check asks only that the event no longer counts
        // as playing.
        EXPECT_EQ(fixture.instance(path)->m_state == Snd::PLAYBACK_PLAYING, false);
    }
    // At exit the audio is released first: disabling then does nothing at all.
    emitter().set_enabled(true);
    fixture.audio().release();
    // Begun after the release, so that only messages from the disabling count.
    LogCapture quiet;
    emitter().set_enabled(false);
    EXPECT_EQ(quiet.count(LOG_LEVEL_ERROR), 0u);
}

TEST_F(SoundEmitterTest, SavesItsJsonByteForByteAndLeavesEmptyNamesOut) {
    // Saves into a fresh document each time, so two calls can be compared. The lambda returns a
    // string, which rules out a fatal ASSERT inside it.
    const auto saved = [this] {
        rapidjson::Document document;
        emitter().save(document, document.GetAllocator());
        std::string text;
        EXPECT_TRUE(write_pretty_json(document, text));
        return text;
    };
    EXPECT_EQ(saved(), EMITTER_JSON);
    // An entry with an empty name must not reach the saved text, and stopping an unmapped name
    // must not insert one, as a map's operator[] would.
    emitter().set_event("", "event:/SFX/Tone");
    ASSERT_TRUE(lua.run("a:stopEvent('Unmapped')").ok());
    EXPECT_EQ(saved(), EMITTER_JSON);
}

TEST_F(SoundEmitterTest, MalformedJsonIsSkippedWithAWarning) {
    struct Case {
        const char* json;
        size_t entries;
        bool autoStop;
    };
    // In turn: an object where an array belongs; three bad elements before one good entry, which
    // alone survives; a string for a boolean, leaving auto-stop off; and a root that is not an
    // object.
    const Case cases[] = {
        {R"({"Events": {"Engine Event": "A", "FMOD Event": "event:/A"}})", 0, false},
        {R"({"Events": [{"Engine Event": "A"}, {"Engine Event": 3, "FMOD Event": "x"}, 7,
            {"Engine Event": "B", "FMOD Event": "event:/B"}]})", 1, false},
        {R"({"Auto Stop Events": "yes"})", 0, false},
        {R"([1, 2])", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture per row keeps one row's warnings from satisfying the next.
        LogCapture warnings;
        const std::shared_ptr<Object> object = make_emitter("Odd", c.json);
        const SoundEmitter& odd = *object->get_component<SoundEmitter>();
        EXPECT_EQ(odd.get_events().size(), c.entries);
        EXPECT_EQ(odd.get_auto_stop(), c.autoStop);
        EXPECT_GE(warnings.count(LOG_LEVEL_WARNING), 1u);
    }
    // Missing keys are legal: an empty object loads without a warning.
    LogCapture none;
    make_emitter("Plain", "{}");
    EXPECT_EQ(none.count(LOG_LEVEL_WARNING), 0u);
}

TEST_F(SoundEmitterTest, ARenameNeverTakesAnotherEntrysName) {
    // Typing "Tone2" over "Music" passes through "Tone" on the way: that step is refused and nothing is lost.
    EXPECT_TRUE(emitter().rename_event("Music", "To"));
    // The refusal must leave "To" in place, or the next rename would find nothing to move.
    EXPECT_FALSE(emitter().rename_event("To", "Tone"));
    EXPECT_TRUE(emitter().rename_event("To", "Tone2"));
    const SoundEmitter::EventMap expected = {{"Ambience", "event:/Misc/Ambience"},
                                             {"Gone", "event:/SFX/Missing"},
                                             {"Tone", "event:/SFX/Tone"},
                                             {"Tone2", "event:/Music/Theme"}};
    // "Tone" still has its own path, and the theme has moved to "Tone2".
    EXPECT_EQ(emitter().get_events(), expected);
    EXPECT_FALSE(emitter().rename_event("Nothing", "New"));
}
