// BufferDraw and MotionBlur without a window: the fade state machine stepped at 1/60 s (fade time, speed, the
// sibling's direct copy), values refused or kept, the files and what a copy takes.
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Graphics/BufferDraw.h"
#include "Graphics/MotionBlur.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <memory>

namespace {

// Steps a MotionBlur that shares an object with a BufferDraw and reads the result from their
// getters, not from pixels. While the fade time is positive the blur clears its sibling's
// direct-draw flag; at zero or below, or once the components are stopped, the flag is set again. A
// decrease lowers the fade time by speed times the space's scaled time step on each update, so the
// fixed step makes the number of updates predictable.
constexpr float DT = 1.0f / 60.0f;

class MotionBlurTest : public testing::Test {
protected:
    // The raw component pointers do not own anything: m_object keeps both components alive for the
    // whole test, even after TearDown has cleared the space.
    void SetUp() override {
        m_object = std::make_shared<Object>("Ghost");
        m_object->add_component<Transform>();
        m_bufferDraw = m_object->add_component<BufferDraw>().get();
        m_blur = m_object->add_component<MotionBlur>().get();
        m_space.get_object_mgr()->add_object(true, m_object);
        m_space.m_dt = DT;
    }
    void TearDown() override { m_space.get_object_mgr()->clear(); }

    // Updates until the fade time reaches 0; how many it took (or `limit`).
    int updates_to_end(int limit) {
        for (int i = 1; i <= limit; ++i) {
            m_blur->update();
            if (m_blur->get_fade_time() <= 0.0f) {
                return i;
            }
        }
        // A fade that ends on the last allowed update and one that never ends give the same
        // number, so a caller that checks the count needs a limit well above it, such as 1000 for
        // 120.
        return limit;
    }

    // Declared first, so it is built before the space and the object and destroyed after them.
    LogCapture m_log;
    Space m_space{"Game"};
    std::shared_ptr<Object> m_object;
    BufferDraw* m_bufferDraw = nullptr;
    MotionBlur* m_blur = nullptr;
};

TEST_F(MotionBlurTest, TakesTheCopyOverWhileItsFadeTimeIsPositive) {
    EXPECT_EQ(m_blur->get_fade_time(), 1.0f);
    EXPECT_FALSE(m_bufferDraw->get_draw_direct());
    EXPECT_FLOAT_EQ(m_blur->get_fade_step(), DT);   // fade 1: 1/60 of the alpha a frame
    m_blur->set_fade_time(0.5f);
    // The step is the time step divided by the fade time: (1/60) / 0.5 = 2/60, a trail gone in
    // about 30 frames.
    EXPECT_FLOAT_EQ(m_blur->get_fade_step(), 2.0f * DT);
    m_object->stop_components();
    EXPECT_TRUE(m_bufferDraw->get_draw_direct());   // disabled: the object draws directly again
}

TEST_F(MotionBlurTest, DecreasesToZeroThenHandsTheDrawingBack) {
    // The speed is the current fade time over the seconds: from 1 over 2 s it is 0.5, which takes
    // 0.5 / 60 = 1/120 per update and so needs 120 updates.
    const struct {
        const char* name;
        float seconds;
        int updates;   // until the fade time reaches 0
    } cases[] = {{"over 2 s", 2.0f, 120}, {"over 0.5 s", 0.5f, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended at 0 with the drawing handed back, so each case has to start
        // from a full fade time.
        m_blur->set_fade_time(1.0f);
        m_blur->decrease_fade_time_over_time(c.seconds);
        EXPECT_FLOAT_EQ(m_blur->get_fade_speed(), 1.0f / c.seconds);
        EXPECT_NEAR(updates_to_end(1000), c.updates, 1);
        // An exact comparison: the last step is cut off at 0, since a rest below it would count as
        // a negative fade time.
        EXPECT_EQ(m_blur->get_fade_time(), 0.0f);
        EXPECT_EQ(m_blur->get_fade_speed(), 0.0f);
        EXPECT_TRUE(m_bufferDraw->get_draw_direct());
    }
    // 0 ends the trail at once.
    m_blur->set_fade_time(1.0f);
    EXPECT_FALSE(m_bufferDraw->get_draw_direct());
    // No update follows, so the call itself has to zero the time and hand the drawing back.
    m_blur->decrease_fade_time_over_time(0.0f);
    EXPECT_EQ(m_blur->get_fade_time(), 0.0f);
    EXPECT_TRUE(m_bufferDraw->get_draw_direct());

    // A new fade time stops a running decrease; a time scale of 0 never fades.
    m_blur->set_fade_time(1.0f);
    m_blur->decrease_fade_time_over_time(2.0f);
    m_blur->update();
    m_blur->set_fade_time(0.5f);
    EXPECT_EQ(m_blur->get_fade_speed(), 0.0f);
    m_blur->decrease_fade_time_over_time_with_speed(1.0f);
    // The scaled time step is now 0, so the speed of 1 takes nothing away and the 120 updates
    // leave exactly 0.5.
    m_space.m_timeScale = 0.0f;
    updates_to_end(120);
    EXPECT_EQ(m_blur->get_fade_time(), 0.5f);
}

TEST_F(MotionBlurTest, NegativeFadeTimeCompositesNothingAndSavesBack) {
    rapidjson::Document file;
    file.Parse(R"({"Fade Time": -1})");
    m_blur->load(file);
    EXPECT_EQ(m_blur->get_fade_time(), -1.0f);
    EXPECT_TRUE(m_bufferDraw->get_draw_direct());
    m_blur->post_draw();   // returns before touching anything: no trail drawn over the direct copy
    // Linking again must not take the copy over while the fade time is negative.
    m_object->link_components();
    EXPECT_TRUE(m_bufferDraw->get_draw_direct());
    // Its members come from the allocator of `file`, so it must not outlive that document;
    // declared later, it is destroyed first.
    rapidjson::Value saved;
    m_blur->save(saved, file.GetAllocator());
    EXPECT_EQ(saved["Fade Time"].GetDouble(), -1.0);
}

TEST_F(MotionBlurTest, NonFiniteFadeTimeIsRefused) {
    m_blur->set_fade_time(0.75f);
    m_blur->set_fade_time(std::nanf(""));
    m_blur->set_fade_time(INFINITY);
    EXPECT_EQ(m_blur->get_fade_time(), 0.75f);
    EXPECT_TRUE(m_log.contains("MotionBlur fade time must be a finite number: 0.75 stays"));
}

TEST_F(MotionBlurTest, FilesAndCopies) {
    rapidjson::Document document;
    // A new rapidjson value is null, so save has to turn it into an object even with no settings
    // to write.
    rapidjson::Value empty;
    m_bufferDraw->save(empty, document.GetAllocator());
    EXPECT_TRUE(empty.IsObject());
    EXPECT_EQ(empty.MemberCount(), 0u);

    rapidjson::Document file;
    // 0.25 has an exact float form, so the saved double equals the parsed one and the whole values
    // can be compared.
    file.Parse(R"({"Fade Time": 0.25})");
    m_blur->load(file);
    rapidjson::Value saved;
    m_blur->save(saved, document.GetAllocator());
    EXPECT_TRUE(saved == file);
    rapidjson::Document none;
    none.Parse("{}");
    // This one belongs to no object, so load has to work without a sibling BufferDraw.
    MotionBlur fresh;
    fresh.load(none);
    EXPECT_EQ(fresh.get_fade_time(), 1.0f);
    EXPECT_EQ(m_log.count(LOG_LEVEL_WARNING), 0u);

    m_blur->decrease_fade_time_over_time_with_speed(3.0f);
    const std::unique_ptr<Component> blurCopy(m_blur->clone());
    EXPECT_EQ(static_cast<MotionBlur&>(*blurCopy).get_fade_time(), 0.25f);
    EXPECT_EQ(static_cast<MotionBlur&>(*blurCopy).get_fade_speed(), 3.0f);
    const std::unique_ptr<Component> drawCopy(m_bufferDraw->clone());
    // The flag is copied as it stands, still cleared by the original's positive fade time, while
    // the texture is not shared.
    EXPECT_FALSE(static_cast<BufferDraw&>(*drawCopy).get_draw_direct());
    EXPECT_EQ(static_cast<BufferDraw&>(*drawCopy).get_texture(), nullptr);
}

} // namespace
