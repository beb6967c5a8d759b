/*
 * Checks the list of engine features that the console switches by name. Constructing an
 * EngineFeature appends it to g_engineFeatures as a pair of pointer and enabled flag, and
 * destroying it takes the pair out again. enable and disable set that flag and call the feature's
 * hook, while find returns null for an unknown name.
 */
#include "Core/EngineFeature.h"
#include "Input/InputLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A feature that counts what the console did with it.
class CountingFeature : public EngineFeature {
public:
    explicit CountingFeature(const char* name) : EngineFeature(name) {}
    void on_enable() override { ++enables; }
    void on_disable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};

} // namespace

TEST(EngineFeature, TheLoggerIsFoundByItsExactName) {
    EXPECT_EQ(EngineFeature::find("logger"), &InputLogger::get_instance());
    EXPECT_EQ(EngineFeature::find("Logger"), nullptr);
    EXPECT_EQ(EngineFeature::find(""), nullptr);
}

TEST(EngineFeature, SwitchingSetsTheFlagAndRemovalKeepsLaterFeaturesRight) {
    // Counted from here because the list already holds other features, such as the logger.
    const size_t before = g_engineFeatures.size();
    // Held by pointer so that it can be destroyed while second lives on.
    auto first = std::make_unique<CountingFeature>("first");
    CountingFeature second("second");
    ASSERT_EQ(g_engineFeatures.size(), before + 2);
    EXPECT_FALSE(second.is_enabled());

    second.enable();
    EXPECT_TRUE(second.is_enabled());
    EXPECT_EQ(second.enables, 1);
    // The earlier feature goes: the later one moves down and its flag moves with it.
    first.reset();
    ASSERT_EQ(g_engineFeatures.size(), before + 1);
    EXPECT_EQ(g_engineFeatures.back().first, &second);
    EXPECT_TRUE(second.is_enabled());
    second.disable();
    EXPECT_FALSE(second.is_enabled());
    EXPECT_FALSE(g_engineFeatures.back().second);
    EXPECT_EQ(second.disables, 1);
    EXPECT_EQ(EngineFeature::find("first"), nullptr);
    EXPECT_EQ(EngineFeature::find("second"), &second);
}
