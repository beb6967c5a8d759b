// Our skeleton library on its own, over the fixture export: the atlas and JSON readers and what they refuse,
// bones posed at fixed times (linear, stepped and Bézier keys), weighted mesh vertices, mirroring, and the
// animation state's events and timing (set mid-play, add after a loop, mixing out, clearing, the empty
// animation, a listener that restarts on every end, tracks out of range).
#include "RigFixture.h"

#include "Rig/RigAnimation.h"
#include "Rig/RigLog.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace rig_test;
using Events = std::vector<std::string>;

namespace {

// Takes the runtime's messages for the test's lifetime (this program has no engine log).
class RigLogCapture {
public:
    RigLogCapture() {
        s_current = this;
        Rig::set_log_hook(&RigLogCapture::hook);
    }
    ~RigLogCapture() {
        Rig::set_log_hook(nullptr);
        s_current = nullptr;
    }
    RigLogCapture(const RigLogCapture&) = delete;
    RigLogCapture& operator=(const RigLogCapture&) = delete;

    size_t count(int level) const {
        return std::count_if(m_lines.begin(), m_lines.end(), [level](const auto& line) { return line.first == level; });
    }
    bool contains(const std::string& text) const {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&text](const auto& line) { return line.second.find(text) != std::string::npos; });
    }

private:
    static void hook(int level, const char*, const char*, int, const std::string& message) {
        s_current->m_lines.emplace_back(level, message);
    }
    inline static RigLogCapture* s_current = nullptr;
    std::vector<std::pair<int, std::string>> m_lines;
};

} // namespace

TEST(RigTest, TheAtlasReadsPagesAndRegions) {
    FakeHooks hooks;
    Rig::spAtlas* atlas = Rig::spAtlas_createFromFile((SPROUT + ".atlas").c_str(), nullptr);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pages.size(), 1u);
    EXPECT_EQ(hooks.m_pages, std::vector<std::string>{FIXTURE + "Sprout/export/SproutFixture.png"});
    const Rig::spAtlasPage& page = *atlas->pages[0];
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.height, 32);
    EXPECT_EQ(page.minFilter, Rig::SP_ATLAS_LINEAR);
    EXPECT_EQ(page.uWrap, Rig::SP_ATLAS_CLAMPTOEDGE);
    const Rig::spAtlasRegion* leaf = Rig::spAtlas_findRegion(atlas, "leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->page, &page);
    EXPECT_FLOAT_EQ(leaf->u, 0.5f);
    EXPECT_FLOAT_EQ(leaf->u2, 1.0f);
    EXPECT_FLOAT_EQ(leaf->v2, 1.0f);
    Rig::spAtlas_dispose(atlas);

    // A rotated region takes its packed size turned: 8 wide and 4 high on the page for a 4 x 8 picture.
    atlas = Rig::spAtlas_create("\np.png\nsize: 16,16\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: xy\n"
                                "turned\n  rotate: true\n  xy: 4, 8\n  size: 4, 8\n  orig: 6, 9\n  offset: 1, 0\n"
                                "  index: 2\n",
                                "", nullptr);
    ASSERT_NE(atlas, nullptr);
    const Rig::spAtlasRegion& turned = *atlas->regions[0];
    EXPECT_TRUE(turned.rotate);
    EXPECT_FLOAT_EQ(turned.u2, 12.0f / 16.0f);
    EXPECT_FLOAT_EQ(turned.v2, 12.0f / 16.0f);
    EXPECT_EQ(turned.originalWidth, 6);
    EXPECT_EQ(turned.offsetX, 1);
    EXPECT_EQ(turned.index, 2);
    EXPECT_EQ(atlas->pages[0]->uWrap, Rig::SP_ATLAS_REPEAT);
    Rig::spAtlas_dispose(atlas);
}

TEST(RigTest, BrokenAtlasesAreRefused) {
    FakeHooks hooks;
    const char* const cases[] = {
        "",
        "\np.png\nsize: 0,16\n",
        "\np.png\nsize: 16,16\nformat: Fancy\n",
        "\np.png\nsize: 16,16\nr\n  xy: 10, 10\n  size: 8, 8\n",   // runs off the page
        "\np.png\nsize: 16,16\nr\n  xy: 1, x\n",
        "\np.png\nsize: 16,16\nr\n  rotate: maybe\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Rig::spAtlas_create(text, "", nullptr), nullptr);
    }
    EXPECT_EQ(Rig::spAtlas_createFromFile("no/such.atlas", nullptr), nullptr);
}

TEST(RigTest, TheExportReadsAndBrokenVariantsGiveNull) {
    RigLogCapture log;
    Sprout sprout;
    ASSERT_NE(sprout.data, nullptr) << sprout.error;
    EXPECT_EQ(sprout.data->width, 200.0f);
    EXPECT_EQ(sprout.data->bones.size(), 2u);
    EXPECT_EQ(sprout.data->bones[1]->parent, sprout.data->bones[0].get());
    EXPECT_EQ(sprout.data->animations.size(), 2u);
    EXPECT_FLOAT_EQ(Rig::spSkeletonData_findAnimation(sprout.data, "idle")->duration, 1.0f);
    const auto* leaf = static_cast<const Rig::spMeshAttachment*>(sprout.skeleton->slots[1]->attachment);
    ASSERT_EQ(leaf->type, Rig::SP_ATTACHMENT_MESH);
    EXPECT_EQ(leaf->bones, (std::vector<int>{1, 1, 1, 1, 2, 0, 1, 1, 1}));
    EXPECT_FLOAT_EQ(leaf->uvs[0], 0.5f);   // the region's left edge on the page
    EXPECT_EQ(log.count(Rig::LEVEL_WARNING), 0u);

    struct Case {
        const char* name;
        std::string from;
        std::string to;
    };
    const Case cases[] = {
        {"no JSON", "{", ""},
        {"missing parent", "\"parent\": \"root\"", "\"parent\": \"trunk\""},
        {"slot on a missing bone", "\"bone\": \"arm\"", "\"bone\": \"hand\""},
        {"missing region", "\"body\": { \"width\"", "\"body\": { \"path\": \"torso\", \"width\""},
        {"skin of a missing slot", "\"body\": { \"body\"", "\"torso\": { \"body\""},
        {"triangle past the vertices", "0, 1, 2, 2, 3, 0", "0, 1, 2, 2, 3, 4"},
        {"weighted vertex on a missing bone", "2, 0, 60", "2, 5, 60"},
        {"weighted vertices cut short", "1, 1, 10, -10, 1 ]", "1, 1, 10, -10 ]"},
        {"animated bone missing", "\"root\": {\n                \"translate\"", "\"trunk\": {\n                \"translate\""},
        {"undefined event", "\"name\": \"step\"", "\"name\": \"jump\""},
        {"bad colour", "80ff80ff", "80ff80"},
        {"keys out of order", "\"time\": 0.5, \"y\": 20", "\"time\": 1.5, \"y\": 20"},
        // Parsed without recursion and walked only along the export's own layout: no stack runs out.
        {"nested far deeper than any export",
         "{\"bones\": " + std::string(200000, '[') + std::string(200000, ']') + "}", ""},
    };
    const std::string json = read_file(SPROUT + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = json;
        if (c.to.empty()) {
            text = c.from;
        } else {
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.from.size(), c.to);
        }
        Rig::spSkeletonJson* reader = Rig::spSkeletonJson_create(sprout.atlas);
        EXPECT_EQ(Rig::spSkeletonJson_readSkeletonData(reader, text), nullptr);
        EXPECT_FALSE(reader->error.empty());
        Rig::spSkeletonJson_dispose(reader);
    }
    // Only the text that is no JSON at all is reported through the log, once, naming why.
    EXPECT_EQ(log.count(Rig::LEVEL_ERROR), 1u);
    EXPECT_TRUE(log.contains("Cannot parse \"skeleton export\": Missing a name for object member."));
}

TEST(RigTest, OtherInheritanceAndTimelineKindsWarnOncePerDataSet) {
    FakeHooks hooks;
    Rig::spAtlas* atlas = Rig::spAtlas_createFromFile((SPROUT + ".atlas").c_str(), nullptr);
    RigLogCapture log;
    Rig::spSkeletonJson* reader = Rig::spSkeletonJson_create(atlas);
    Rig::spSkeletonData* data = Rig::spSkeletonJson_readSkeletonData(reader, R"({
        "bones": [{"name": "a", "transform": "noScale"}, {"name": "b", "parent": "a", "transform": "onlyTranslation"}],
        "slots": [{"name": "s", "bone": "b"}],
        "animations": {"x": {"bones": {"a": {"shake": [{"time": 0}]}}, "ik": {}, "deform": {}}}})");
    ASSERT_NE(data, nullptr) << reader->error;
    EXPECT_EQ(log.count(Rig::LEVEL_WARNING), 2u);
    Rig::spSkeletonData_dispose(data);
    Rig::spSkeletonJson_dispose(reader);
    Rig::spAtlas_dispose(atlas);
}

TEST(RigTest, BonesAtFixedTimesFollowLinearSteppedAndBezierKeys) {
    Sprout sprout;
    ASSERT_NE(sprout.data, nullptr);
    ASSERT_NE(Rig::spAnimationState_setAnimationByName(sprout.state, 0, "idle", 0), nullptr);
    struct Case {
        float step;   // seconds from the case before
        float rootX;  // linear: 10 over a second
        float armY;   // stepped: 0 until 0.5, then 20
        float armRotation;   // Bézier with x(t) = t: 80 t^3
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.25f, 2.5f, 0.0f, 80.0f * 0.015625f},
        {0.25f, 5.0f, 20.0f, 10.0f},
        {0.25f, 7.5f, 20.0f, 80.0f * 0.421875f},
        {0.5f, 10.0f, 20.0f, 80.0f},   // held at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        sprout.step(c.step);
        EXPECT_NEAR(sprout.bone("root").x, c.rootX, 1e-4);
        EXPECT_NEAR(sprout.bone("arm").y, c.armY, 1e-4);
        EXPECT_NEAR(sprout.bone("arm").rotation, c.armRotation, 1e-2);
    }
    EXPECT_NEAR(sprout.bone("arm").worldX, 60.0f, 1e-4);   // the root's 10 plus the arm's 50
}

TEST(RigTest, WeightedVerticesBlendTheirBonesAndTheRootMirrors) {
    Sprout sprout;
    ASSERT_NE(sprout.data, nullptr);
    const Rig::spSlot& slot = *sprout.skeleton->slots[1];
    const auto& leaf = static_cast<const Rig::spMeshAttachment&>(*slot.attachment);
    float world[8];
    const auto vertex = [&](int i) {
        Rig::spSkeleton_updateWorldTransform(sprout.skeleton);
        Rig::spVertexAttachment_computeWorldVertices(&leaf, &slot, 0, 8, world, 0, 2);
        return std::pair(world[2 * i], world[2 * i + 1]);
    };
    // Set up, both bones put vertex 2 at (60, 10); with the arm turned a quarter, the arm's half moves to (40, 10).
    EXPECT_EQ(vertex(2), std::pair(60.0f, 10.0f));
    sprout.bone("arm").rotation = 90.0f;
    const auto [x, y] = vertex(2);
    EXPECT_NEAR(x, 50.0f, 1e-4);
    EXPECT_NEAR(y, 10.0f, 1e-4);
    EXPECT_NEAR(vertex(0).first, 60.0f, 1e-4);   // (-10, -10) on the arm only: turned to (10, -10) from (50, 0)
    sprout.skeleton->scaleX = -1.0f;
    EXPECT_NEAR(vertex(2).first, -50.0f, 1e-4);

    // A region's corners go round (bottom-left, top-left, top-right, bottom-right), as (0, 1, 2, 2, 3, 0) needs.
    const auto& body = static_cast<const Rig::spRegionAttachment&>(*sprout.skeleton->slots[0]->attachment);
    const float corners[8] = {-50, -50, -50, 50, 50, 50, 50, -50};
    const float uvs[8] = {0, 1, 0, 0, 0.5f, 0, 0.5f, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(body.offset[i], corners[i]) << i;
        EXPECT_FLOAT_EQ(body.uvs[i], uvs[i]) << i;
    }
}

TEST(RigTest, EventsComeInOrderForEveryWayAnEntryStartsAndEnds) {
    Sprout sprout;
    ASSERT_NE(sprout.data, nullptr);
    Rig::spAnimationState* state = sprout.state;

    // Set mid-play: the first is interrupted, mixes out over the default half second, then ends.
    Rig::spAnimationState_setAnimationByName(state, 0, "idle", 1);
    sprout.step(0.0f);
    EXPECT_EQ(sprout.take(), (Events{"START idle"}));
    sprout.step(0.6f);
    EXPECT_EQ(sprout.take(), (Events{"EVENT step"}));
    Rig::spAnimationState_setAnimationByName(state, 0, "wave", 0);
    sprout.step(0.3f);
    EXPECT_EQ(sprout.take(), (Events{"INTERRUPT idle", "START wave"}));
    sprout.step(0.3f);
    EXPECT_EQ(sprout.take(), (Events{"COMPLETE wave"}));   // wave lasts 0.4 s; idle's mix has run 0.6 s
    sprout.step(0.1f);
    EXPECT_EQ(sprout.take(), (Events{"END idle", "DISPOSE idle"}));

    // Queued after a loop with delay 0: starts at the loop's end minus the mix, and mixes in.
    Rig::spAnimationState_setAnimationByName(state, 1, "idle", 1);
    Rig::spTrackEntry* queued = Rig::spAnimationState_addAnimationByName(state, 1, "wave", 0, 0.0f);
    ASSERT_NE(queued, nullptr);
    EXPECT_FLOAT_EQ(queued->delay, 0.5f);
    sprout.step(0.0f);
    EXPECT_EQ(sprout.take(), (Events{"START idle"}));
    sprout.step(0.4f);
    EXPECT_EQ(sprout.take(), Events{});
    sprout.step(0.2f);
    EXPECT_EQ(sprout.take(), (Events{"INTERRUPT idle", "START wave"}));   // what mixes out fires no events

    // Clearing ends the current entry and what it mixes from.
    Rig::spAnimationState_clearTrack(state, 1);
    sprout.step(0.0f);
    EXPECT_EQ(sprout.take(), (Events{"END wave", "DISPOSE wave", "END idle", "DISPOSE idle"}));
    EXPECT_EQ(Rig::spAnimationState_getCurrent(state, 1), nullptr);

    // The empty animation mixes track 0 back to the setup pose, then empties it.
    Rig::spAnimationState_setEmptyAnimation(state, 0, 0.2f);
    sprout.step(0.1f);
    EXPECT_EQ(sprout.take(), (Events{"INTERRUPT wave", "START <empty>"}));
    sprout.step(0.2f);
    sprout.step(0.1f);
    EXPECT_EQ(sprout.take(), (Events{"END wave", "DISPOSE wave"}));
    sprout.step(0.1f);
    EXPECT_EQ(sprout.take(), (Events{"END <empty>", "DISPOSE <empty>"}));
    EXPECT_EQ(Rig::spAnimationState_getCurrent(state, 0), nullptr);
    EXPECT_NEAR(sprout.bone("arm").scaleX, 1.0f, 1e-5);
}

TEST(RigTest, AListenerThatRestartsOnEveryEndCannotLoopWithinAFrame) {
    Sprout sprout;
    ASSERT_NE(sprout.data, nullptr);
    int ends = 0;
    sprout.onEvent = [&](Rig::spEventType type, Rig::spTrackEntry*) {
        if (type == Rig::SP_ANIMATION_END) {
            ++ends;
            Rig::spAnimationState_setAnimationByName(sprout.state, 0, "wave", 0);
        }
    };
    sprout.stateData->defaultMix = 0.0f;
    Rig::spAnimationState_setAnimationByName(sprout.state, 0, "idle", 0);
    Rig::spAnimationState_setAnimationByName(sprout.state, 0, "wave", 0);   // idle, never applied, ends
    for (int frame = 0; frame < 6; ++frame) {
        const int before = ends;
        sprout.step(0.1f);
        EXPECT_LE(ends - before, 1) << frame;
    }
    EXPECT_GE(ends, 3);   // it goes on, one step at a time
}

TEST(RigTest, TracksOutsideTheRangeAreRefused) {
    Sprout sprout;
    ASSERT_NE(sprout.data, nullptr);
    for (const int track : {-1, 16, 1000}) {
        SCOPED_TRACE(track);
        RigLogCapture log;
        EXPECT_EQ(Rig::spAnimationState_setAnimationByName(sprout.state, track, "idle", 1), nullptr);
        EXPECT_EQ(Rig::spAnimationState_addAnimationByName(sprout.state, track, "idle", 1, 0.0f), nullptr);
        EXPECT_EQ(Rig::spAnimationState_setEmptyAnimation(sprout.state, track, 0.1f), nullptr);
        Rig::spAnimationState_clearTrack(sprout.state, track);
        EXPECT_TRUE(log.contains("Animation track " + std::to_string(track) + " refused"));
    }
    EXPECT_EQ(Rig::spAnimationState_setAnimationByName(sprout.state, 0, "nothing", 1), nullptr);
}
