// How the game looks while it plays: the player's skeleton plays what the player does, faces the way it runs,
// raises dust and plays "hurt" over the rest until the skeleton reports that animation's end; and each game
// level brings its tint, its god rays and the fireflies, which all go with it.
#include "../Input/EngineKeys.h"

#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Graphics/Glow.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/PostProcessSettings.h"
#include "Graphics/Skeleton.h"
#include "Input/InputMgr.h"
#include "Input/Keybinds.h"
#include "Rig/RigAnimationState.h"
#include "Physics/RigidBody.h"
#include "Scripting/Behavior.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace {

constexpr float DT = 1.0f / 60.0f;

class GameLookGLTest : public EngineKeysGLTest {
protected:
    void TearDown() override {
        m_game.unload_level();
        m_firefly.unload_level();
        frames(1);
        EngineKeysGLTest::TearDown();
    }

    // The spaces the game plays in, then the end of the input frame, as the engine's update runs them.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_game.update(DT);
            m_firefly.update(DT);
            m_input.update();
        }
    }
    // Frames until `done` holds, at most `limit`; whether it came to hold.
    bool frames_until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            frames(1);
        }
        return done();
    }
    void load(const std::string& level) {
        m_game.load_level(level);
        frames(3);
        ASSERT_EQ(m_game.get_level_mgr()->get_current_level(), level);
    }
    void action(const std::string& name, bool down) {
        const int code = Keybinds::get_key(name);
        ASSERT_GE(code, 0) << name << " is unbound";
        key(code, down);
    }

    Object& player() const { return *m_game.get_object_mgr()->find_by_name("Player"); }
    Skeleton& skeleton() const { return *player().get_component<Skeleton>(); }
    // The animation playing on a track of the player's skeleton, "" for none.
    std::string playing(int track = 0) const {
        const Rig::spAnimationState* state = skeleton().get_state();
        const Rig::spTrackEntry* entry = state && track < static_cast<int>(state->tracks.size())
                                             ? state->tracks[static_cast<size_t>(track)]
                                             : nullptr;
        return entry && entry->animation ? entry->animation->name : "";
    }
    size_t dust() const { return player().get_component<ParticleEmitter>()->get_particles().size(); }
    // Puffs that have not aged a frame yet.
    size_t fresh_dust() const {
        size_t count = 0;
        for (const Particle& particle : player().get_component<ParticleEmitter>()->get_particles()) {
            count += particle.m_lifetime - particle.m_lifeLeft < 1.5f * DT ? 1 : 0;
        }
        return count;
    }

    Space& m_game = Engine::get_instance().m_gameSpace;
    Space& m_firefly = Engine::get_instance().m_fireflySpace;
};

} // namespace

TEST_F(GameLookGLTest, ThePlayersSkeletonPlaysWhatThePlayerDoes) {
    load("Meadow");
    ASSERT_TRUE(frames_until([&] { return player().get_component<RigidBody>()->is_grounded(); }, 60));
    frames(10);
    EXPECT_EQ(playing(), "idle");
    EXPECT_FALSE(skeleton().get_flip_x());

    action("left", true);
    frames(20);
    EXPECT_EQ(playing(), "run");
    EXPECT_TRUE(skeleton().get_flip_x()) << "it faces the way it runs";
    EXPECT_GT(dust(), 0u) << "running raises dust";
    action("left", false);
    EXPECT_TRUE(frames_until([&] { return playing() == "idle"; }, 30));

    action("jump", true);
    frames(1);
    action("jump", false);
    EXPECT_TRUE(frames_until([&] { return playing() == "jump"; }, 5));
    EXPECT_TRUE(frames_until([&] { return playing() == "fall"; }, 60)) << "past the top of the jump";
    EXPECT_TRUE(frames_until([&] { return playing() == "idle"; }, 90)) << "landed";
    EXPECT_TRUE(frames_until([&] { return fresh_dust() >= 8; }, 2)) << "a landing puffs dust";
}

TEST_F(GameLookGLTest, AHitPlaysHurtOverTheRestUntilItEnds) {
    load("Meadow");
    frames(30);
    Behavior& behavior = *player().get_component<Behavior>();
    behavior.tell("hurt 1");
    frames(2);
    EXPECT_EQ(playing(1), "hurt");
    EXPECT_EQ(playing(0), "idle") << "the body's own animation goes on underneath";
    EXPECT_EQ(behavior.execute("PlayerLook.isHurting").to<bool>(), true);
    // The hurt ends (the skeleton says so through subEnd) and gives way to nothing.
    EXPECT_TRUE(frames_until([&] { return playing(1) != "hurt"; }, 60));
    frames(20);
    EXPECT_EQ(behavior.execute("PlayerLook.isHurting").to<bool>(), false);
}

TEST_F(GameLookGLTest, EachGameLevelBringsItsLookAndTheEndAndMenuTakeItAway) {
    PostProcessSettings& settings = get_post_process_settings();
    ASSERT_GE(settings.m_godrayEffect, 0);
    const auto godrays = [&] {
        return Graphics::get_instance().get_post_effects().at(static_cast<size_t>(settings.m_godrayEffect)).m_enabled;
    };
    const auto glowing_fireflies = [&] {
        size_t count = 0;
        for (const auto& object : m_firefly.get_object_mgr()->get_objects()) {
            const Glow* glow = object->get_component<Glow>();
            if (glow && glow->is_particle_glow_enabled() && object->has_component<ParticleEmitter>()) {
                ++count;
            }
        }
        return count;
    };
    struct Look {
        const char* level;
        bool fireflies;
        bool godrays;
        bool tinted;
    };
    // In play order, so each level follows another's look.
    const Look looks[] = {
        {"Meadow", true, false, true},
        {"Cliffs", true, true, true},
        {"Keep", true, false, true},
        {"new_end_level", false, false, false},
        {"Cliffs", true, true, true},
        {"MainMenu", false, false, false},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.level);
        load(look.level);
        frames(2);
        EXPECT_EQ(glowing_fireflies() > 0, look.fireflies);
        EXPECT_EQ(m_firefly.get_object_mgr()->get_objects().empty(), !look.fireflies);
        EXPECT_EQ(godrays(), look.godrays);
        EXPECT_EQ(settings.m_shaderColor != glm::vec4(1.0f), look.tinted);
    }
}
