// The engine's frame with the real window: the hot keys act on the key states of the frame before they
// advance, and objects destroyed in a paused space are freed at the end of the frame.
#include "../Input/EngineKeys.h"

#include "Core/LevelMgr.h"
#include "Core/Object.h"

#include <memory>

namespace {

constexpr int ESCAPE = 256;
constexpr int F11 = 300;

class EngineHotKeysGLTest : public EngineKeysGLTest {};

TEST_F(EngineHotKeysGLTest, F11TogglesFullscreenOncePerPress) {
    Window& window = Window::get_instance();
    const bool fullscreen = window.is_fullscreen();
    key(F11, true);
    m_engine.update();
    EXPECT_NE(window.is_fullscreen(), fullscreen);
    m_engine.update();   // held: no second toggle
    EXPECT_NE(window.is_fullscreen(), fullscreen);
    key(F11, false);
    m_engine.update();
    m_engine.update();
    key(F11, true);
    m_engine.update();
    EXPECT_EQ(window.is_fullscreen(), fullscreen);
    EXPECT_EQ(window.get_width(), 1920);
    EXPECT_EQ(window.get_height(), 1080);
}

TEST_F(EngineHotKeysGLTest, EscapeInTheGameOpensThePauseMenu) {
    Space& game = m_engine.m_gameSpace;
    Space& pause = m_engine.m_pauseSpace;
    const bool gamePaused = game.is_paused();
    auto player = std::make_shared<Object>("Player");
    game.get_object_mgr()->add_object(true, player);
    game.set_paused(false);
    key(ESCAPE, true);
    m_engine.update();
    EXPECT_TRUE(game.is_paused());
    EXPECT_EQ(pause.get_level_mgr()->get_requested_level(), "PauseLevel");
    EXPECT_TRUE(pause.get_level_mgr()->is_pending());

    game.get_object_mgr()->remove_object(true, player);
    pause.get_level_mgr()->load(true, "");
    game.set_paused(gamePaused);
}

TEST_F(EngineHotKeysGLTest, FrameEndFreesObjectsDestroyedInAPausedSpace) {
    Space& pause = m_engine.m_pauseSpace;
    const bool paused = pause.is_paused();
    pause.set_paused(true);
    auto doomed = std::make_shared<Object>("Doomed");
    pause.get_object_mgr()->add_object(true, doomed);
    doomed->destroy();
    EXPECT_TRUE(doomed->is_release_pending());
    m_engine.update();
    EXPECT_EQ(doomed->get_space(), nullptr);
    pause.set_paused(paused);
}

} // namespace
