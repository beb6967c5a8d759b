/*
 * Flips the window's fullscreen state by requesting the opposite of what the window reports now.
 */
#include "Editor/Console/Fullscreen.h"

#include "Core/Log.h"
#include "Graphics/Window.h"

void Fullscreen::operator()(Arguments) {
    Window& window = Window::get_instance();
    window.set_fullscreen(!window.is_fullscreen(), true);
}

void Fullscreen::help() const { LOG_INFO("Fullscreen the window"); }
