#include "Editor/Console/ResizeWindow.h"

#include "Core/Log.h"
#include "Editor/Console/ConsoleArguments.h"
#include "Graphics/Window.h"

#include <optional>

void ResizeWindow::operator()(Arguments arguments) {
    if (arguments.size() != 2) {
        return;
    }
    const std::optional<int> width = read_int_argument(arguments[0]);
    const std::optional<int> height = read_int_argument(arguments[1]);
    if (!width || !height) {
        usage_error();
        return;
    }
    // The window refuses a side of 0 or less itself.
    Window::get_instance().set_size({*width, *height});
}

void ResizeWindow::help() const { LOG_INFO("Resize the window"); }
