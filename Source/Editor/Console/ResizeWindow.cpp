#include "Editor/Console/ResizeWindow.h"

#include "Core/Log.h"
#include "Editor/Console/ConsoleArguments.h"
#include "Graphics/Window.h"

#include <optional>

void ResizeWindow::operator()(Arguments arguments) {
    if (arguments.size() != 2) {
        usage_error();
        return;
    }
    const std::optional<int> width = read_int_argument(arguments[0]);
    const std::optional<int> height = read_int_argument(arguments[1]);
    if (!width || !height) {
        usage_error();
        return;
    }
    // Below this nothing of the game or the editor can be seen, and a word reads as 0.
    if (*width < MIN_WIDTH || *height < MIN_HEIGHT) {
        LOG_ERROR("Refused window size ", *width, "x", *height, ": the window is at least ", MIN_WIDTH, "x",
                  MIN_HEIGHT);
        usage_error();
        return;
    }
    Window::get_instance().set_size({*width, *height});
}

void ResizeWindow::help() const { LOG_INFO("Resize the window"); }
