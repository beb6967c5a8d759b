// ParticleEmitter without a window, seeded and stepped at 1/60 s: continuous emission, bursts, fading,
// motion, the guards against settings that would hang the frame, colours and the file.
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Core/Utils.h"
#include "Graphics/ParticleEmitter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives one ParticleEmitter with a fixed time step and looks at the particle and burst lists it
// exposes. Particles come from two sources: a countdown timer armed from the rate, and bursts
// queued by emit; update serves both, then ages, moves and fades what is alive. Tests therefore
// set the fields first, queue a burst and step, usually with the rate at 0 so that only the burst
// adds particles. The settings are read when a particle is made, so a later change of lifetime
// leaves the older ones as they were.
constexpr float DT = 1.0f / 60.0f;

class ParticleEmitterTest : public testing::Test {
protected:
    // Also called in the middle of tests to get a fresh emitter. The local pointer to the object
    // ends here, so the object manager keeps it alive; after clear(), m_emitter must not be used
    // until SetUp has run again. The fixed seed makes the random draws repeat from run to run.
    void SetUp() override {
        g_randomEngine.seed(11);
        auto object = std::make_shared<Object>("Torch");
        object->add_component<Transform>(glm::vec3(5.0f, -2.0f, 0.0f));
        m_emitter = object->add_component<ParticleEmitter>().get();
        m_space.get_object_mgr()->add_object(false, object);
        m_space.m_dt = DT;
    }
    void TearDown() override { m_space.get_object_mgr()->clear(); }

    void step(int times = 1) {
        for (int i = 0; i < times; ++i) {
            m_emitter->update();
        }
    }
    size_t count() const { return m_emitter->get_particles().size(); }
    // The reference points into the emitter's list, so copy what is needed before a step that may
    // add or remove particles.
    const Particle& particle(size_t i) const { return m_emitter->get_particles().at(i); }

    // The update (1-based) at which each of the first `n` particles appeared.
    std::vector<int> spawn_frames(int n, int limit) {
        // One entry per particle, so an update that makes three adds its number three times and
        // the result can be longer than `n`. Reaching `limit` first gives a shorter list, which
        // callers check before indexing.
        std::vector<int> frames;
        for (int frame = 1; frame <= limit && static_cast<int>(frames.size()) < n; ++frame) {
            const size_t before = count();
            step();
            // Only growth of the list is seen: an update in which one particle expires and one
            // appears looks empty. Callers therefore set a lifetime longer than the run, such as
            // 10 s for 200 updates (3.3 s).
            for (size_t i = before; i < count(); ++i) {
                frames.push_back(frame);
            }
        }
        return frames;
    }

    LogCapture m_log;
    Space m_space{"Game"};
    ParticleEmitter* m_emitter = nullptr;
};

TEST_F(ParticleEmitterTest, RateOneEmitsOnceTheArmedSecondIsWithinAFrameThenEverySecond) {
    m_emitter->m_lifetime = 10.0f;
    // Enabling arms the timer with the interval 1 / rate, so the first particle comes after a full
    // second and not at once.
    m_emitter->on_enable();
    EXPECT_FLOAT_EQ(m_emitter->get_emit_timer(), 1.0f);
    const std::vector<int> frames = spawn_frames(3, 200);
    ASSERT_EQ(frames.size(), 3u);
    // The timer falls below one frame's dt during update 60 (float steps may make it 59).
    EXPECT_NEAR(frames[0], 60, 1);
    EXPECT_NEAR(frames[1] - frames[0], 60, 1);
    EXPECT_NEAR(frames[2] - frames[1], 60, 1);
    // The particle starts at the object and has not moved in the update that made it.
    EXPECT_EQ(particle(2).m_position, glm::vec3(5.0f, -2.0f, 0.0f));

    // A rate of 0 without variance never emits; setRate re-arms the timer.
    m_emitter->set_rate(0.0f);
    // The interval 1 / 0 is infinite, and no number of time steps brings that down.
    EXPECT_TRUE(std::isinf(m_emitter->get_emit_timer()));
    const size_t before = count();
    step(120);
    EXPECT_EQ(count(), before);
    m_emitter->set_rate(4.0f);
    EXPECT_FLOAT_EQ(m_emitter->get_emit_timer(), 0.25f);
}

// The floor of 0.1 a second applies where the random sample pulls the rate below it (or the rate is not
// positive at all); a low rate of the emitter's own keeps its own interval.
TEST_F(ParticleEmitterTest, RateFloorOnlyWhereTheSamplePullsTheRateBelowIt) {
    const struct {
        const char* name;
        float rate;
        float variance;
        float shortest;   // seconds between two spawns, at least
        float longest;    // and at most
        bool floored;     // some interval is the floor's 10 s
    } cases[] = {
        {"0.05 of its own", 0.05f, 0.0f, 20.0f, 20.0f, false},
        {"0.1", 0.1f, 0.0f, 10.0f, 10.0f, true},
        {"a sample below 0 pulls 0.05 under the floor", 0.05f, 0.01f, 10.0f, 20.0f, true},
        {"a sample pulls 0.2 negative", 0.2f, 2.0f, 1.0f / 2.2f, 10.0f, true},
        {"a negative rate", -1.0f, 0.0f, 10.0f, 10.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_space.get_object_mgr()->clear();
        SetUp();
        m_emitter->m_lifetime = 0.5f;
        m_emitter->m_emitRateVariance = c.variance;
        m_emitter->set_rate(c.rate);
        std::vector<int> frames;
        for (int frame = 1; frame <= 60 * 400 && frames.size() < 12; ++frame) {
            const size_t before = count();
            step();
            if (count() > before) {
                frames.push_back(frame);
            }
        }
        ASSERT_GE(frames.size(), 6u);
        // The first interval runs from the timer set_rate armed (1 / rate, negative for a negative rate).
        bool floored = false;
        for (size_t i = 2; i < frames.size(); ++i) {
            const float seconds = static_cast<float>(frames[i] - frames[i - 1]) * DT;
            EXPECT_GE(seconds, c.shortest - DT);
            EXPECT_LE(seconds, c.longest + DT);
            floored = floored || std::abs(seconds - 10.0f) <= DT;
        }
        EXPECT_EQ(floored, c.floored);
    }
}

TEST_F(ParticleEmitterTest, BurstsSpreadTheirCountOverTheirTime) {
    m_emitter->set_rate(0.0f);
    m_emitter->m_lifetime = 100.0f;
    // A duration of 0 puts the whole count into the next update.
    ASSERT_TRUE(m_emitter->emit(10, 0.0));
    step();
    EXPECT_EQ(count(), 10u);
    step();
    EXPECT_TRUE(m_emitter->get_bursts().empty());   // its duration fell below 0

    m_emitter->emit(10, 1.0);
    const std::vector<int> frames = spawn_frames(10, 70);
    // Ten over one second is one every 0.1 s, or 6 updates. Rounding may push the last one past
    // the end of the burst, so nine are enough.
    ASSERT_GE(frames.size(), 9u);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i] - frames[i - 1], 6, 1);
    }
    // spawn_frames stops as soon as it has its tenth particle, when the burst may still have a
    // little time left to run out.
    step(5);
    EXPECT_TRUE(m_emitter->get_bursts().empty());

    // Count 0: nothing, and the burst ends once its time is out.
    const size_t before = count();
    // 0.1 s is 6 updates: after 5 the burst is still listed, after 8 it is gone.
    m_emitter->emit(0, 0.1);
    step(5);
    EXPECT_EQ(m_emitter->get_bursts().size(), 1u);
    step(3);
    EXPECT_TRUE(m_emitter->get_bursts().empty());
    EXPECT_EQ(count(), before);
}

TEST_F(ParticleEmitterTest, FadesAreFittedIntoTheLifetimeAndFadeInStartsTransparent) {
    m_emitter->set_rate(0.0f);
    m_emitter->m_lifetime = 2.0f;
    // With a lifetime of 2, fades of 1.5 and 1.5 add up to 3 and shrink to 1 and 1; a single fade
    // of 3 is held to 2; 0.5 and 1 fit and stay; a negative fade counts as 0.
    const struct {
        float fadeIn, fadeOut, fittedIn, fittedOut;
    } cases[] = {
        {1.5f, 1.5f, 1.0f, 1.0f},
        {3.0f, 0.0f, 2.0f, 0.0f},
        {0.0f, 3.0f, 0.0f, 2.0f},
        {0.5f, 1.0f, 0.5f, 1.0f},
        {-1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fadeIn) + " / " + std::to_string(c.fadeOut));
        m_emitter->m_fadeInDuration = c.fadeIn;
        m_emitter->m_fadeOutDuration = c.fadeOut;
        m_emitter->emit(1, 0.0);
        step();
        // New particles go to the end of the list, so the last one is this case's even while
        // earlier ones live on.
        const Particle& p = m_emitter->get_particles().back();
        EXPECT_FLOAT_EQ(p.m_fadeIn, c.fittedIn);
        EXPECT_FLOAT_EQ(p.m_fadeOut, c.fittedOut);
        EXPECT_EQ(p.m_color.a, c.fittedIn > 0.0f ? 0.0f : 1.0f);
    }

    // From the rate too; then the alpha climbs with age and falls before the end.
    m_emitter->m_fadeInDuration = 0.5f;
    m_emitter->m_fadeOutDuration = 0.5f;
    // The interval of 1/60 s is as long as one update, so the next step already emits.
    m_emitter->set_rate(60.0f);
    m_emitter->set_color({1.0f, 1.0f, 1.0f, 1.0f});
    const size_t before = count();
    step();
    ASSERT_GT(count(), before);
    EXPECT_EQ(particle(before).m_color.a, 0.0f);
    // Stops the emission so that the particle measured below stays the last in the list.
    m_emitter->set_rate(0.0f);
    // 15 updates are 0.25 s, and 0.25 / 0.5 of the fade-in gives an alpha of 0.5.
    step(15);   // a quarter second old: half way into the fade-in
    EXPECT_NEAR(particle(count() - 1).m_color.a, 0.5f, 0.02f);
    // 105 updates are 1.75 s of the 2 s lifetime; the 0.25 s left over a fade-out of 0.5 s gives
    // 0.5 again.
    step(90);   // a quarter second left
    EXPECT_NEAR(particle(count() - 1).m_color.a, 0.5f, 0.02f);
}

TEST_F(ParticleEmitterTest, MotionTurnsFloorsTheSpeedAndExpiryKeepsTheRestMoving) {
    m_emitter->set_rate(0.0f);
    m_emitter->m_angularVelocity = 90.0f;
    m_emitter->m_lifetime = 5.0f;
    m_emitter->emit(1, 0.0);
    step();
    // 90 degrees a second over 60 updates is 90 degrees, counterclockwise from (0, 1) to (-1, 0).
    // The step before it only made the particle, which does not turn or move in that update.
    step(60);   // a quarter turn: up becomes left
    EXPECT_NEAR(particle(0).m_direction.x, -1.0f, 1e-3f);
    EXPECT_NEAR(particle(0).m_direction.y, 0.0f, 1e-3f);

    // Decay stops a particle; it never runs backwards.
    m_emitter->m_angularVelocity = 0.0f;
    m_emitter->m_speedDecay = 1000.0f;
    m_emitter->emit(1, 0.0);
    // The first update makes the particle, the second slows it; the speed must be exactly 0, as a
    // negative rest would move it back.
    step(2);
    const glm::vec3 stopped = particle(1).m_position;
    EXPECT_EQ(particle(1).m_speed, 0.0f);
    step(10);
    EXPECT_EQ(particle(1).m_position, stopped);

    // A short-lived particle ahead of a long-lived one: the one after it still moves in that update.
    m_space.get_object_mgr()->clear();
    SetUp();
    m_emitter->set_rate(0.0f);
    // 0.05 s is 3 updates. The particle made here keeps this lifetime when the emitter's is raised
    // to 5 below.
    m_emitter->m_lifetime = 0.05f;
    m_emitter->emit(1, 0.0);
    step();
    m_emitter->m_lifetime = 5.0f;
    m_emitter->emit(1, 0.0);
    step();
    ASSERT_EQ(count(), 2u);
    const float y = particle(1).m_position.y;
    step(2);   // the first expires in the first of these updates
    ASSERT_EQ(count(), 1u);
    // Two updates at 10 units a second move it by 2 * 10 / 60 = 0.333. If removing the first
    // particle made the loop skip the next one, it would be 0.167 short, far outside the
    // tolerance.
    EXPECT_NEAR(particle(0).m_position.y, y + 2.0f * 10.0f * DT, 1e-4f);
}

// Settings that would hang the game or fill it with NaN: each run of 600 updates ends below the cap.
TEST_F(ParticleEmitterTest, GuardsAgainstRunawaySettings) {
    const struct {
        const char* name;
        float rate;
        float rateVariance;
        double burstCount;
        double burstTime;
        glm::vec2 direction;
        // What emit reports, not whether particles appear: a negative count is accepted, while a
        // NaN time or an infinite count is turned down.
        bool refused;
    } cases[] = {
        {"negative rate", -1.0f, 0.0f, 0.0, 0.0, {0.0f, 1.0f}, false},
        {"variance above a rate of 0", 0.0f, 0.5f, 0.0, 0.0, {0.0f, 1.0f}, false},
        {"negative burst count", 0.0f, 0.0f, -5.0, 1.0, {0.0f, 1.0f}, false},
        {"burst over NaN seconds", 0.0f, 0.0f, 10.0, std::nan(""), {0.0f, 1.0f}, true},
        {"infinite burst count", 0.0f, 0.0f, HUGE_VAL, 0.0, {0.0f, 1.0f}, true},
        {"huge burst at once", 0.0f, 0.0f, 1e12, 0.0, {0.0f, 1.0f}, false},
        {"no direction", 5.0f, 0.0f, 3.0, 0.0, {0.0f, 0.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_space.get_object_mgr()->clear();
        SetUp();
        m_emitter->m_emitDirection = c.direction;
        m_emitter->m_angularVelocity = 45.0f;
        m_emitter->m_emitRateVariance = c.rateVariance;
        m_emitter->set_rate(c.rate);
        // A count of 0 marks a case that tests the rate alone and queues no burst.
        if (c.burstCount != 0.0) {
            EXPECT_EQ(m_emitter->emit(c.burstCount, c.burstTime), !c.refused);
        }
        size_t most = 0;
        for (int i = 0; i < 600; ++i) {
            const size_t before = count();
            step();
            // The sizes are unsigned, so a shrinking list must not be subtracted directly: from 5
            // down to 3 this gives 3 - 3 = 0 instead of wrapping to a huge number.
            most = std::max(most, count() - std::min(before, count()));
        }
        EXPECT_LE(most, static_cast<size_t>(ParticleEmitter::MAX_SPAWNS_PER_UPDATE));
        for (const Particle& p : m_emitter->get_particles()) {
            ASSERT_TRUE(std::isfinite(p.m_position.x) && std::isfinite(p.m_position.y)) << "NaN position";
            ASSERT_TRUE(std::isfinite(p.m_direction.x) && std::isfinite(p.m_direction.y)) << "NaN direction";
        }
    }
    // The log belongs to the fixture and is not renewed by SetUp, so it still holds the messages
    // of all the cases above.
    EXPECT_TRUE(m_log.contains("refused a burst"));
    EXPECT_TRUE(m_log.contains("more than 10000 particles in one update"));
}

TEST_F(ParticleEmitterTest, NoDirectionStaysInPlaceAndStillFades) {
    // Normalising a zero vector would divide by 0 and give NaN, so the direction has to stay zero;
    // ageing and fading go on regardless.
    m_emitter->m_emitDirection = {0.0f, 0.0f};
    m_emitter->m_fadeOutDuration = 1.0f;
    m_emitter->set_rate(0.0f);
    m_emitter->emit(1, 0.0);
    step();
    step(90);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(particle(0).m_position, glm::vec3(5.0f, -2.0f, 0.0f));
    // An alpha of 0.5 in a fade-out of 1 s means half a second is left after 90 updates (1.5 s),
    // so this relies on the default lifetime of 2 s.
    EXPECT_NEAR(particle(0).m_color.a, 0.5f, 0.02f);
}

TEST_F(ParticleEmitterTest, ColourQuantisedAndTheFileKeepsAllButAlphaAndDecay) {
    m_emitter->set_color({0.5f, 0.5f, 0.5f, 1.0f});
    // Channels are cut to whole 255ths, not rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(m_emitter->get_color(), glm::vec4(glm::vec3(127.0f / 255.0f), 1.0f));

    m_emitter->set_color({0.2f, 0.4f, 0.6f, 0.5f});
    m_emitter->m_emitDirection = {1.0f, 0.0f};
    m_emitter->m_emitRateVariance = 0.5f;
    m_emitter->m_particleScaleVariance = {0.25f, 0.5f};
    m_emitter->m_speedDecay = 3.0f;
    m_emitter->m_fadeOutVariance = 0.125f;
    m_emitter->m_offset = {1.0f, 2.0f};
    rapidjson::Document document;
    rapidjson::Value saved;
    m_emitter->save(saved, document.GetAllocator());
    // A list and not a set, because the order of the keys in the file is checked as well as their
    // number. A new saved setting changes the count and, at either end, the first or last key.
    std::vector<std::string> keys;
    for (const auto& member : saved.GetObject()) {
        keys.emplace_back(member.name.GetString());
    }
    EXPECT_EQ(keys.size(), 24u);
    EXPECT_EQ(keys.front(), "Texture");
    EXPECT_EQ(keys[1], "Color");
    // Red, green and blue only; the alpha of 0.5 is not written, so the emitter read back has 1.
    EXPECT_EQ(saved["Color"].Size(), 3u);
    EXPECT_EQ(keys[4], "Emit Direction");
    EXPECT_EQ(keys.back(), "Offset Variance");

    ParticleEmitter read;
    read.load(saved);
    rapidjson::Value again;
    read.save(again, document.GetAllocator());
    // Saving what was read catches a key that load ignores, but only if its value differs from the
    // default; a new setting needs such a value above.
    EXPECT_TRUE(again == saved);
    EXPECT_EQ(read.get_color().a, 1.0f);
    EXPECT_EQ(read.m_speedDecay, 0.0f);
    EXPECT_EQ(read.m_particleScaleVariance, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(m_log.count(LOG_LEVEL_WARNING), 0u);
}

TEST_F(ParticleEmitterTest, CopyTakesTheSettingsButNoParticlesBurstsOrTime) {
    m_emitter->m_lifetime = 7.0f;
    m_emitter->set_rate(60.0f);
    // Leaves a burst running and particles alive, so the copy has something to leave behind.
    m_emitter->emit(5, 2.0);
    step(3);
    ASSERT_GT(count(), 0u);
    const std::unique_ptr<Component> copy(m_emitter->clone());
    const auto& emitter = static_cast<const ParticleEmitter&>(*copy);
    EXPECT_EQ(emitter.m_lifetime, 7.0f);
    EXPECT_EQ(emitter.get_rate(), 60.0f);
    EXPECT_TRUE(emitter.get_particles().empty());
    EXPECT_TRUE(emitter.get_bursts().empty());
    // The copy was never enabled, and on_enable is what arms the timer from the copied rate.
    EXPECT_EQ(emitter.get_emit_timer(), 0.0f);
}

} // namespace
