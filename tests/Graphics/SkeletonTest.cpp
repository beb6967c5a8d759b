// The Skeleton component without a window: the fit to its bounds, flips through save, load and clone, the
// shared and uncached skeleton data, the draw geometry (× 0.1, the mesh cut, pages without a texture), the
// scripts' calls with their refusals, and "subEnd" listeners that fail or whose state is gone.
#include "../Rig/RigFixture.h"
#include "TestSupport.h"

#include "Core/JsonWriter.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Skeleton.h"
#include "Graphics/SkeletonData.h"
#include "../Scripting/ScriptFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace rig_test;

namespace {

// Exports below a folder of the test's own; "Sprout" is the fixture, others are made by the test.
class Exports {
public:
    // The folder is filled first and only then made the asset folder, so a name such as "Sprout"
    // resolves inside this test's own copy for as long as the object lives.
    Exports() {
        std::filesystem::copy(FIXTURE + "Sprout", m_folder.path() / "Sprout", std::filesystem::copy_options::recursive);
        SkeletonData::set_asset_folder(m_folder.str());
    }
    // The asset folder is one setting shared by the whole program. Without this, skeletons of
    // later tests in the same run would be looked for below this test's folder.
    ~Exports() { SkeletonData::set_asset_folder("Assets/"); }

    // A copy of Sprout under `name`, its JSON changed by `edit`.
    void make(const std::string& name, const std::function<void(std::string&)>& edit) const {
        // The layout is the one path() spells out: name/export/name.atlas beside
        // name/export/name.json. The atlas keeps its page line, SproutFixture.png, but no picture
        // is copied along with it.
        const std::filesystem::path folder = m_folder.path() / name / "export";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(m_folder.path() / "Sprout/export/Sprout.atlas", folder / (name + ".atlas"));
        // Read from the unchanged Sprout each time, so the edits of several make() calls do not
        // add up.
        std::string json = read_file(m_folder.path() / "Sprout/export/Sprout.json");
        edit(json);
        write_file(folder / (name + ".json"), json);
    }
    // Joined as plain text: no separator is put after the folder, so this relies on str() ending
    // in one, and the extension must bring its own dot.
    std::string path(const std::string& name, const char* extension) const {
        return m_folder.str() + name + "/export/" + name + extension;
    }

private:
    TempFolder m_folder;
};

// Changes the first match only. ASSERT_NE leaves just this helper, so after a failed search the
// caller goes on with its text unchanged, while the failure is still recorded against the running
// test.
void replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// An object with a Transform and a Skeleton. With an empty name the setter is not called at all,
// which gives a component that was never named; that is a different case from one whose name
// failed to load.
struct Owner {
    explicit Owner(const std::string& skeleton = "") {
        object->add_component<Transform>();
        object->add_component<Skeleton>();
        if (!skeleton.empty()) {
            get().set_skeleton_data_name(skeleton);
        }
    }
    // Dereferenced without a check, which holds because the constructor has added the component.
    // The reference is good only while the Owner keeps its object.
    Skeleton& get() const { return *object->get_component<Skeleton>(); }
    // Declared last, yet its initialiser runs before the constructor's body, so add_component
    // there already has an object to work on.
    std::shared_ptr<Object> object = std::make_shared<Object>("Sprouting");
};

// Gives the finished text instead of the document, so that a comparison also covers key order and
// number format. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::string saved(Skeleton& skeleton) {
    rapidjson::Document document;
    skeleton.save(document, document.GetAllocator());
    std::string text;
    EXPECT_TRUE(write_pretty_json(document, text));
    return text;
}

// Members are built in this order and destroyed in reverse: the file hooks stand before the asset
// folder is changed and outlive it. Owners made in a test body are gone before any of the three.
struct SkeletonTest : ::testing::Test {
    FakeHooks hooks;
    Exports exports;
    LogCapture log;
};

} // namespace

TEST_F(SkeletonTest, BoundsOf200By100FitAtOneTwentieth) {
    Owner owner("Sprout");
    ASSERT_NE(owner.get().get_rig(), nullptr);
    // One factor serves both axes, which keeps the proportions: 200 * 0.05 is 10 units wide and
    // 100 * 0.05 is 5 high.
    EXPECT_FLOAT_EQ(owner.get().get_rig()->scaleX, 0.05f);
    EXPECT_FLOAT_EQ(owner.get().get_rig()->scaleY, 0.05f);

    // The edit sets the width to 0 and drops the height too, so there is nothing to fit to. The
    // scale must then be 1, with a message, and not infinite or 0.
    exports.make("Flat", [](std::string& json) { replace(json, "\"width\": 200, \"height\": 100", "\"width\": 0"); });
    Owner flat("Flat");
    EXPECT_FLOAT_EQ(flat.get().get_rig()->scaleX, 1.0f);
    EXPECT_TRUE(log.contains("has no bounds"));
}

TEST_F(SkeletonTest, FlipXSurvivesSaveLoadAndCloneAndASecondFlipChangesNothing) {
    Owner owner("Sprout");
    owner.get().flip_x(true);
    const std::string text = saved(owner.get());
    // Compared as a whole, so the order of the keys, the four-space indent and the "1.0" of a
    // whole number are all fixed here. A newly saved key has to be added to this text.
    EXPECT_EQ(text, "{\n    \"Flip X\": true,\n    \"Flip Y\": false,\n    \"Skeleton Name\": \"Sprout\",\n"
                    "    \"Start Animation\": \"\",\n    \"Animation Speed\": 1.0\n}");

    Owner loaded;
    rapidjson::Document document;
    document.Parse(text.c_str());
    loaded.get().load(document);
    // The flip has to reach the rig that load itself creates, since this owner had none before:
    // the fit of 0.05 becomes -0.05.
    EXPECT_FLOAT_EQ(loaded.get().get_rig()->scaleX, -0.05f);
    const std::unique_ptr<Component> copy(loaded.get().clone());
    Skeleton& clone = static_cast<Skeleton&>(*copy);
    // Each component poses a rig of its own, while the data behind the rigs is shared, as the
    // check of get_skeleton_data() below shows.
    EXPECT_NE(clone.get_rig(), loaded.get().get_rig());
    EXPECT_EQ(clone.get_skeleton_name(), "Sprout");
    EXPECT_EQ(clone.get_skeleton_data(), loaded.get().get_skeleton_data());
    EXPECT_FLOAT_EQ(clone.get_rig()->scaleX, -0.05f);
    // Asks for the flip the clone already has. The sign must follow the flag; a plain negation
    // would turn -0.05 back into 0.05.
    clone.flip_x(true);
    EXPECT_FLOAT_EQ(clone.get_rig()->scaleX, -0.05f);
}

TEST_F(SkeletonTest, SkeletonDataIsSharedAndFailuresAreNeverCached) {
    Owner first("Sprout");
    Owner second("Sprout");
    EXPECT_EQ(first.get().get_skeleton_data(), second.get().get_skeleton_data());
    // Two owners may cost one read at most. None at all passes too, as when data of that name is
    // already held.
    EXPECT_LE(hooks.reads(exports.path("Sprout", ".json")), 1);

    // Each round has a log of its own, so the second request must report the failure again and
    // cannot pass on the first one's message.
    for (int request = 0; request < 2; ++request) {
        LogCapture attempt;
        EXPECT_EQ(SkeletonData::get_instance("Nowhere"), nullptr);
        EXPECT_TRUE(attempt.contains("Failed to load atlas"));
    }
    // Two requests, two reads: a remembered failure would leave this at 1.
    EXPECT_EQ(hooks.reads(exports.path("Nowhere", ".atlas")), 2);

    // The atlas is a good copy and only the JSON breaks off, so this fails at the skeleton data, a
    // step later than "Nowhere", which already fails at its atlas.
    exports.make("Garbled", [](std::string& json) { json = "{ \"bones\": ["; });
    LogCapture garbled;
    EXPECT_EQ(SkeletonData::get_instance("Garbled"), nullptr);
    EXPECT_TRUE(garbled.contains("Failed to load skeleton data"));
    // A name that does not load leaves the skeleton as it was.
    first.get().set_skeleton_data_name("Garbled");
    EXPECT_EQ(first.get().get_skeleton_data(), second.get().get_skeleton_data());
    // The name asked for is stored all the same, so name and data differ from here on: the name
    // says "Garbled", the data is still Sprout's.
    EXPECT_EQ(first.get().get_skeleton_name(), "Garbled");
}

TEST_F(SkeletonTest, AtlasPagesThatLeaveTheirFolderAreRefused) {
    // One page climbs out by "..", the other is absolute; a check for only one of the two forms
    // would let the other through.
    const char* const pages[] = {"../../../../../../etc/passwd", "/etc/passwd"};
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        // Gives "EscapeUp" and "EscapeAbsolute". With separate names the second round cannot be
        // answered from data held for the first.
        const std::string name = std::string("Escape") + (page[0] == '/' ? "Absolute" : "Up");
        exports.make(name, [](std::string&) {});
        std::string atlas = read_file(exports.path(name, ".atlas"));
        replace(atlas, "SproutFixture.png", page);
        write_file(exports.path(name, ".atlas"), atlas);
        LogCapture attempt;
        // Forgets earlier pages, so that the empty list below speaks of this request alone.
        hooks.m_pages.clear();
        // The result is left unchecked on purpose of the rule tested: the page must not reach the
        // page hook, whatever becomes of the skeleton.
        SkeletonData::get_instance(name);
        EXPECT_TRUE(attempt.contains(std::string("Atlas page '") + page + "' refused"));
        EXPECT_TRUE(hooks.m_pages.empty()) << "nothing is opened for it";
    }
}

TEST_F(SkeletonTest, GeometryIsTheTenthOfThePoseAndSkipsBigMeshesAndBarePages) {
    Owner owner("Sprout");
    // The vertices come from the bones' world transforms, and no update() has run here to compute
    // them.
    Rig::spSkeleton_updateWorldTransform(owner.get().get_rig());
    SkeletonGeometry geometry;
    owner.get().build_geometry(geometry);
    // The body's two triangles, then the leaf's one vertex per triangle index: one run on the shared page.
    ASSERT_EQ(geometry.m_vertices.size(), 12u);
    ASSERT_EQ(geometry.m_runs.size(), 1u);
    EXPECT_EQ(geometry.m_runs[0].m_first, 0);
    EXPECT_EQ(geometry.m_runs[0].m_count, 12);
    EXPECT_EQ(geometry.m_runs[0].m_texture, fake_texture());
    // The body: 100 units at 0.05 is 5, a tenth of that on screen; corners round from the bottom-left.
    const auto position = [&](size_t i) { return geometry.m_vertices[i].m_position; };
    // That makes a square 0.5 wide about the origin, so its corners lie at plus and minus 0.25.
    EXPECT_EQ(position(0), glm::vec2(-0.25f, -0.25f));
    EXPECT_EQ(position(2), glm::vec2(0.25f, 0.25f));
    // The square is cut into corners 0-1-2 and 2-3-0. The second triangle starts where the first
    // ended and closes at the first corner, so vertex 3 repeats 2 and vertex 5 repeats 0.
    EXPECT_EQ(position(3), position(2));
    EXPECT_EQ(position(5), position(0));
    EXPECT_EQ(geometry.m_vertices[0].m_color, glm::vec4(1.0f));
    // The leaf has the slot's colour.
    EXPECT_NEAR(geometry.m_vertices[6].m_color.r, 128.0f / 255.0f, 1e-6);
    // The leaf fills vertices 6 to 11; its first and last are checked.
    EXPECT_NEAR(geometry.m_vertices[11].m_color.r, 128.0f / 255.0f, 1e-6);
    // Built again into the same geometry, it replaces rather than adds.
    owner.get().build_geometry(geometry);
    EXPECT_EQ(geometry.m_vertices.size(), 12u);
    EXPECT_EQ(geometry.m_runs.size(), 1u);

    // A mesh of 1025 vertices (2050 floats) is left out; the body still shows.
    exports.make("Big", [](std::string& json) {
        // Each vertex needs a u, v and an x, y pair, so both lists get 2050 numbers. A single
        // triangle is enough, which shows that the cut goes by vertices and not by triangles.
        std::string uvs, vertices, triangles = "0, 1, 2";
        for (int i = 0; i < 1025; ++i) {
            uvs += std::string(i ? ", " : "") + "0.5, 0.5";
            vertices += std::string(i ? ", " : "") + std::to_string(i % 7) + ", 1";
        }
        // Everything from "uvs" up to "hull" is replaced in one piece, because the array lengths
        // must agree. This relies on the fixture listing "hull" after those arrays.
        const size_t from = json.find("\"uvs\"");
        const size_t to = json.find("\"hull\"");
        json.replace(from, to - from, "\"uvs\": [" + uvs + "], \"triangles\": [" + triangles + "], \"vertices\": [" +
                                          vertices + "], ");
    });
    Owner big("Big");
    ASSERT_NE(big.get().get_rig(), nullptr);
    Rig::spSkeleton_updateWorldTransform(big.get().get_rig());
    big.get().build_geometry(geometry);
    EXPECT_EQ(geometry.m_vertices.size(), 6u) << "the body alone";

    // Set before "Bare" is loaded, and under a new name, because the pages of the skeletons loaded
    // so far already have their textures.
    hooks.m_nullPages = true;
    exports.make("Bare", [](std::string&) {});
    Owner bare("Bare");
    bare.get().build_geometry(geometry);
    // The geometry came in with the body of "Big" still in it, so empty lists also show that the
    // build clears what it was given.
    EXPECT_TRUE(geometry.m_vertices.empty());
    EXPECT_TRUE(geometry.m_runs.empty());
}

TEST_F(SkeletonTest, ScriptsCallsAndTheirRefusals) {
    glue::State lua = make_bound_state();
    Owner owner("Sprout");
    // Has the component but no data, so calls through it take the other refusal: no skeleton
    // loaded, as opposed to no such animation.
    Owner empty("Missing");
    Skeleton& skeleton = owner.get();
    lua.set("sprout", owner.object.get());
    lua.set("missing", empty.object.get());
    ASSERT_TRUE(lua.run("s = sprout:getSkeleton() m = Skeleton.new(missing:getSkeleton()) ended = {}").ok());
    // The rows build on one another: "idle" plays on track 0 and an empty animation on track 1
    // before the two listeners join. The 0 and 1 they return are their places in the list, and 0
    // is what remove() is given later.
    expect_all(lua, {
        {"Skeleton.new(sprout:getTransform())", "nil"},
        {"s:transitionAnim('idle', 0, true, 0) ~= nil", "true"},
        {"s:addEmpty(1, 0.2, 0) ~= nil", "true"},
        {"s:transitionAnim('nothing', 0, true, 0)", "nil"},
        {"m:transitionAnim('idle', 0, true, 0)", "nil"},
        {"m:addEmpty(0, 0.2, 0)", "nil"},
        {"s:getAniEndDel():add(function(name) ended[#ended + 1] = 'del ' .. name end)", "0"},
        {"s:subEnd(function(name) ended[#ended + 1] = name end)", "1"},
    });
    EXPECT_TRUE(log.contains("transitionAnim: skeleton \"Sprout\" has no animation \"nothing\""));
    EXPECT_TRUE(log.contains("skeleton \"Missing\" has no loaded data"));

    // A refused setAnim changes nothing, not even its empty step.
    Rig::spTrackEntry* before = Rig::spAnimationState_getCurrent(skeleton.get_state(), 0);
    // Three refusals in one chunk. Besides changing nothing they must not raise a script error, or
    // the calls after the first would not run.
    ASSERT_TRUE(lua.run("s:setAnim('nothing', 0, false, 0.1) m:setAnim('idle', 0, false, 0.1) m:stop(0)").ok());
    // The very same entry, not just one with the same name: a restarted "idle" would fail here.
    EXPECT_EQ(Rig::spAnimationState_getCurrent(skeleton.get_state(), 0), before);

    ASSERT_TRUE(lua.run("s:setAnim('wave', 0, false, 0.25) s:flipX(true) s:flipY(true)").ok());
    Rig::spTrackEntry* wave = Rig::spAnimationState_getCurrent(skeleton.get_state(), 0);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->animation->name, "wave");
    EXPECT_FLOAT_EQ(wave->mixDuration, 0.25f);
    EXPECT_TRUE(skeleton.get_flip_x() && skeleton.get_flip_y());
    EXPECT_FLOAT_EQ(skeleton.get_rig()->scaleY, -0.05f);

    // The never-applied idle and empty end at the next update; stop ends wave at the one after.
    Rig::spAnimationState_update(skeleton.get_state(), 0.1f);
    // remove(0) comes after the stops but before the next update, which is what reports the ends.
    // So the "del" listener no longer hears of them.
    ASSERT_TRUE(lua.run("s:stop(0) s:stop(1) s:getAniEndDel():remove(0)").ok());
    Rig::spAnimationState_update(skeleton.get_state(), 0.1f);
    // While both listeners are there each end shows twice, first with "del " and then plain, in
    // the order they were added. The last two names, after the removal, come from the plain
    // listener alone.
    EXPECT_EQ(lua_eval(lua, "table.concat(ended, ',')"), "del idle,idle,del <empty>,<empty>,wave,<empty>");
}

TEST_F(SkeletonTest, StartAnimationLoopsOnTrackZeroAndAMissingOneIsRefused) {
    Owner owner("Sprout");
    owner.get().set_start_animation("idle");
    // Enabling is what starts the animation, so the start name has to be set before it.
    owner.get().set_enabled(true);
    Rig::spAnimationState_update(owner.get().get_state(), 0.0f);
    Rig::spTrackEntry* current = Rig::spAnimationState_getCurrent(owner.get().get_state(), 0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->animation->name, "idle");
    EXPECT_TRUE(current->loop);

    Owner other("Sprout");
    other.get().set_start_animation("dance");
    other.get().set_enabled(true);
    // An unknown name leaves the track empty; no other animation is played in its place.
    EXPECT_EQ(Rig::spAnimationState_getCurrent(other.get().get_state(), 0), nullptr);
    EXPECT_TRUE(log.contains("Start Animation: skeleton \"Sprout\" has no animation \"dance\""));
}

TEST_F(SkeletonTest, SavingWithoutDataKeepsTheStoredName) {
    Owner owner("Missing");
    EXPECT_EQ(owner.get().get_skeleton_data(), nullptr);
    // The name must come from what was asked for, not from the data, of which there is none.
    // Otherwise saving while an export is missing would wipe the reference to it.
    EXPECT_NE(saved(owner.get()).find("\"Skeleton Name\": \"Missing\""), std::string::npos);
}

TEST_F(SkeletonTest, ANewComponentSavesNoNameThatReadsBackWithoutAnError) {
    Owner fresh;
    const std::string text = saved(fresh.get());
    EXPECT_NE(text.find("\"Skeleton Name\": \"\""), std::string::npos);

    Owner loaded;
    rapidjson::Document document;
    document.Parse(text.c_str());
    loaded.get().load(document);
    EXPECT_EQ(loaded.get().get_skeleton_data(), nullptr);
    // An empty name means that no skeleton was asked for, so it must not be tried as a file and
    // reported as a failure.
    EXPECT_FALSE(log.contains("ERROR"));
    // A second save gives the same text, so repeated saving and loading does not drift.
    EXPECT_EQ(saved(loaded.get()), text);
}

TEST_F(SkeletonTest, EndListenersThatFailOrWhoseStateIsGoneLeaveTheStateWhole) {
    Owner owner("Sprout");
    Skeleton& skeleton = owner.get();
    glue::State lua = make_bound_state();
    lua.set("sprout", owner.object.get());
    ASSERT_TRUE(lua.run("s = sprout:getSkeleton() s:subEnd(function(name) error('no ' .. name) end)").ok());
    {
        // This state closes at the end of the block, while the skeleton still holds the listener
        // it registered.
        glue::State gone = make_bound_state();
        gone.set("sprout", owner.object.get());
        ASSERT_TRUE(gone.run("sprout:getSkeleton():subEnd(function(name) print(name) end)").ok());
    }
    // Closing a state does not take its listener off the list; both count until the next end is
    // reported.
    EXPECT_EQ(skeleton.get_animation_end_delegate().size(), 2u);
    skeleton.set_animation("idle", 0, true, 0.0f);
    skeleton.set_animation("wave", 0, true, 0.0f);   // the never-applied idle ends
    Rig::spAnimationState_update(skeleton.get_state(), 0.1f);
    // The script's error ends as a log line. It must neither leave the update nor keep the other
    // listener from being dealt with.
    EXPECT_TRUE(log.contains("Animation end listener failed"));
    EXPECT_EQ(skeleton.get_animation_end_delegate().size(), 1u);   // the one of the closed state is dropped
    // Poses once more after the failure, to show that the state can still be used and "wave" is
    // still playing.
    Rig::spAnimationState_apply(skeleton.get_state(), skeleton.get_rig());
    EXPECT_EQ(Rig::spAnimationState_getCurrent(skeleton.get_state(), 0)->animation->name, "wave");
}
