// Glow without a window: the pulse and its random phase, the pulsed radius and colour, the JSON form, copies,
// and setters that refuse numbers a level file could not hold.
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Utils.h"
#include "Graphics/Glow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A Glow on an object in its own space, so that update reads that space's frame time and time scale.
class GlowTest : public testing::Test {
protected:
    // The local shared pointer ends with this method, so from then on the space's object manager
    // keeps the object and its Glow alive.
    void SetUp() override {
        auto object = std::make_shared<Object>("Lamp");
        m_glow = object->add_component<Glow>().get();
        m_space.get_object_mgr()->add_object(false, object);
    }
    // Destroys the Glow with its object; m_glow must not be used after this.
    void TearDown() override { m_space.get_object_mgr()->clear(); }

    // Calls update on the Glow alone, not on the space, so nothing else moves. A dt of 0
    // recomputes the pulse from the current timer without advancing it, which lets a test set an
    // exact phase.
    void step(float dt, int times = 1) {
        m_space.m_dt = dt;
        for (int i = 0; i < times; ++i) {
            m_glow->update();
        }
    }

    Space m_space{"Game"};
    // Borrowed from the object made in SetUp, never deleted here.
    Glow* m_glow = nullptr;
};

// The pulse is sin(2 * pi * timer / period). It is added to the base values after scaling by the
// range for the radius and by the strength for alpha. For period 2 at 0.5 it is sin(pi / 2) = 1,
// so the radius is 2 + 0.5 = 2.5 and alpha 0.5 + 0.25 = 0.75; at 1.5 it is -1, giving 1.5 and
// 0.25.
TEST_F(GlowTest, PulseSwingsRadiusAndAlphaOverItsPeriod) {
    m_glow->set_radius(2.0f);
    m_glow->set_color({1.0f, 0.5f, 0.25f, 0.5f});
    EXPECT_EQ(m_glow->get_pulsed_color(), m_glow->get_color());   // no period: no pulse
    EXPECT_EQ(m_glow->get_pulsed_radius(), 2.0f);

    m_glow->set_pulse_time(2.0f);
    m_glow->set_pulse_range(0.5f);
    m_glow->set_pulse_strength(0.25f);
    const struct {
        float period;
        float timer;
        float pulse;
    } cases[] = {
        {2.0f, 0.5f, 1.0f},
        {2.0f, 1.5f, -1.0f},
        {2.0f, 1.0f, 0.0f},
        {-2.0f, 0.5f, -1.0f},   // a negative period pulses the other way round
        {-2.0f, -1.5f, -1.0f},   // a period of 2 gives 1 here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.period) + " at " + std::to_string(c.timer));
        m_glow->set_pulse_time(c.period);
        m_glow->set_pulse_timer(c.timer);
        // The pulse is stored by update, so new timer and period values need this step before the
        // getters show them.
        step(0.0f);
        EXPECT_NEAR(m_glow->get_pulse(), c.pulse, 1e-5f);
        EXPECT_NEAR(m_glow->get_pulsed_radius(), 2.0f + 0.5f * c.pulse, 1e-5f);
        EXPECT_NEAR(m_glow->get_pulsed_color().a, 0.5f + 0.25f * c.pulse, 1e-5f);
        // Only alpha pulses; red, green and blue must stay exactly as set.
        EXPECT_EQ(glm::vec3(m_glow->get_pulsed_color()), glm::vec3(1.0f, 0.5f, 0.25f));
    }
    // Alpha is not clamped.
    m_glow->set_pulse_strength(2.0f);
    m_glow->set_pulse_time(2.0f);
    m_glow->set_pulse_timer(0.5f);
    step(0.0f);
    // 0.5 + 2 * 1 = 2.5, well above 1.
    EXPECT_NEAR(m_glow->get_pulsed_color().a, 2.5f, 1e-5f);
}

TEST_F(GlowTest, TimerAdvancesByScaledTimeAndStandsStillAtScaleZero) {
    m_glow->set_pulse_time(2.0f);
    // Thirty frames of 1/60 s add up to 0.5, a quarter of the period and so the top of the wave.
    // The tolerances absorb the rounding of thirty additions.
    step(1.0f / 60.0f, 30);
    EXPECT_NEAR(m_glow->get_pulse_timer(), 0.5f, 1e-5f);
    EXPECT_NEAR(m_glow->get_pulse(), 1.0f, 1e-4f);

    m_space.m_timeScale = 0.0f;
    const float pulse = m_glow->get_pulse();
    step(1.0f / 60.0f, 30);
    EXPECT_NEAR(m_glow->get_pulse_timer(), 0.5f, 1e-5f);
    // Exact equality is possible since a scale of 0 adds nothing to the timer, so the same sine
    // comes out.
    EXPECT_EQ(m_glow->get_pulse(), pulse);

    m_space.m_timeScale = 2.0f;
    // 0.25 s at double scale moves the timer by 0.5, from 0.5 to 1.
    step(0.25f);
    EXPECT_NEAR(m_glow->get_pulse_timer(), 1.0f, 1e-5f);

    // Without a period the pulse keeps its last value while the timer runs on.
    m_glow->set_pulse_time(0.0f);
    step(0.25f);
    // The scale is still 2, so the timer gains another 0.5. The pulse stays at the sine for timer
    // 1, about 0; with the old period, 1.5 would have given -1.
    EXPECT_NEAR(m_glow->get_pulse_timer(), 1.5f, 1e-5f);
    EXPECT_NEAR(m_glow->get_pulse(), std::sin(1.0f / 2.0f * 2.0f * 3.14159265f), 1e-5f);
}

// The range is half-open and follows the sign of the period: from 0 up to but not including 2, or
// from -2 up to but not including 0.
TEST_F(GlowTest, EnablingStartsAtARandomPhaseWithinThePeriod) {
    const struct {
        float period;
        float lo;
        float hi;
    } cases[] = {{2.0f, 0.0f, 2.0f}, {-2.0f, -2.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        m_glow->set_pulse_time(c.period);
        std::vector<float> timers;
        // The engine is global, so a fixed seed makes the draws repeatable and independent of
        // earlier tests.
        g_randomEngine.seed(7);
        for (int i = 0; i < 20; ++i) {
            m_glow->on_enable();
            EXPECT_GE(m_glow->get_pulse_timer(), c.lo);
            EXPECT_LT(m_glow->get_pulse_timer(), c.hi);
            timers.push_back(m_glow->get_pulse_timer());
        }
        // Rules out a constant timer, which would satisfy both bounds above.
        EXPECT_NE(timers.front(), timers.back());
        // The same seed, the same phases.
        g_randomEngine.seed(7);
        m_glow->on_enable();
        EXPECT_EQ(m_glow->get_pulse_timer(), timers.front());
    }
    m_glow->set_pulse_time(0.0f);
    // Starts from 3 so that the 0 below proves the timer was reset: without a period there is no
    // range to draw from.
    m_glow->set_pulse_timer(3.0f);
    m_glow->on_enable();
    EXPECT_EQ(m_glow->get_pulse_timer(), 0.0f);
}

// Returns the names in the order they were added. Comparing whole JSON objects ignores member
// order, so the order needs this separate check.
std::vector<std::string> keys(const rapidjson::Value& value) {
    std::vector<std::string> names;
    for (const auto& member : value.GetObject()) {
        names.emplace_back(member.name.GetString());
    }
    return names;
}

TEST_F(GlowTest, SavesElevenKeysInOrderAndReadsWhateverIsThere) {
    // Its allocator owns the memory of the values saved below, so the document must outlive them.
    rapidjson::Document document;
    rapidjson::Value saved;
    m_glow->save(saved, document.GetAllocator());
    EXPECT_EQ(keys(saved), (std::vector<std::string>{"Enabled", "Radius", "Offset", "Color", "Pulse Time",
                                                     "Pulse Range", "Pulse Strength", "Particle Enabled",
                                                     "Particle Radius", "Particle Offset", "Particle Color"}));

    LogCapture log;
    // Belongs to no object, so loading and saving must work without an owner.
    Glow read;
    rapidjson::Document only;
    only.Parse(R"({"Radius": 4.5})");
    read.load(only);
    EXPECT_EQ(read.get_radius(), 4.5f);
    EXPECT_TRUE(read.is_glow_enabled());
    EXPECT_EQ(read.get_color(), glm::vec4(1.0f));
    EXPECT_EQ(read.get_pulse_time(), 0.0f);
    EXPECT_FALSE(read.is_particle_glow_enabled());
    EXPECT_EQ(read.get_particle_radius(), 1.0f);
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 0u);   // missing keys are silent

    rapidjson::Document full;
    full.Parse(R"({"Enabled": false, "Radius": 3, "Offset": [1, -2], "Color": [0.5, 0.25, 0, 0.75],
        "Pulse Time": 2, "Pulse Range": 0.5, "Pulse Strength": 0.25, "Particle Enabled": true,
        "Particle Radius": 0.5, "Particle Offset": [0, 1], "Particle Color": [1, 0, 0, 0.5]})");
    // Loads over the earlier result, so the 4.5 must give way to 3.
    read.load(full);
    rapidjson::Value again;
    read.save(again, document.GetAllocator());
    // Numbers compare by value, so the integer 3 equals the saved 3.0. The fractions are exact in
    // binary, so the trip through float loses nothing.
    EXPECT_TRUE(again == full);
}

TEST_F(GlowTest, WrongValuesAreSkippedWithAWarningAndTheRestRead) {
    LogCapture log;
    Glow read;
    rapidjson::Document json;
    // Six faults, one warning each: a number for a flag, a string for a number, one element
    // instead of two, three instead of four, a string among the components, and 1e300, too large
    // for a float. The valid range after them must still be read, and absent keys add no warning.
    json.Parse(R"({"Enabled": 1, "Radius": "big", "Offset": [1], "Color": [1, 0, 0],
        "Particle Color": [1, 0, "x", 1], "Pulse Time": 1e300, "Pulse Range": 0.5})");
    read.load(json);
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 6u);
    EXPECT_TRUE(log.contains("Invalid/No value for 'Color' on object: '"));
    EXPECT_TRUE(read.is_glow_enabled());
    EXPECT_EQ(read.get_radius(), 1.0f);
    EXPECT_EQ(read.get_offset(), glm::vec2(0.0f));
    EXPECT_EQ(read.get_color(), glm::vec4(1.0f));
    // One bad component rejects the whole colour; the three good ones aren't applied.
    EXPECT_EQ(read.get_particle_color(), glm::vec4(1.0f));
    EXPECT_EQ(read.get_pulse_time(), 0.0f);
    EXPECT_EQ(read.get_pulse_range(), 0.5f);
}

// A non-finite value would make every later save of the level fail.
TEST_F(GlowTest, SettersRefuseNonFiniteNumbers) {
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    m_glow->set_radius(nan);
    m_glow->set_offset({inf, 0.0f});
    m_glow->set_color({1.0f, nan, 1.0f, 1.0f});
    m_glow->set_pulse_time(-inf);
    m_glow->set_pulse_range(nan);
    m_glow->set_pulse_strength(nan);
    m_glow->set_particle_radius(inf);
    m_glow->set_particle_offset({0.0f, nan});
    m_glow->set_particle_color({nan, 0.0f, 0.0f, 0.0f});
    // One warning for each of the nine setters, and a vector with a single bad component is
    // refused whole.
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 9u);
    Glow defaults;
    rapidjson::Document document;
    rapidjson::Value a;
    rapidjson::Value b;
    m_glow->save(a, document.GetAllocator());
    defaults.save(b, document.GetAllocator());
    // Comparing the saved forms checks all fields against the defaults at once. A NaN that slipped
    // in would fail too, as it never equals anything.
    EXPECT_TRUE(a == b);
}

TEST_F(GlowTest, CopyTakesEveryFieldWithThePulse) {
    m_glow->set_radius(3.0f);
    m_glow->set_particle_glow_enabled(true);
    m_glow->set_pulse_time(2.0f);
    m_glow->set_pulse_timer(0.5f);
    // Brings the pulse to 1 before the copy. The copy is never updated itself, so the last check
    // passes only if the stored pulse is copied along with the timer.
    step(0.0f);
    // The caller owns what clone returns, hence the unique_ptr.
    const std::unique_ptr<Component> copy(m_glow->clone());
    const auto& glow = static_cast<const Glow&>(*copy);
    EXPECT_EQ(glow.get_radius(), 3.0f);
    EXPECT_TRUE(glow.is_particle_glow_enabled());
    EXPECT_EQ(glow.get_pulse_timer(), 0.5f);
    EXPECT_EQ(glow.get_pulse(), m_glow->get_pulse());
}

} // namespace
