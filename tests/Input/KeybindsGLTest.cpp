#include "Input/Keybinds.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

// Letter keys are named by the window system's keyboard layout, so this needs a display.
TEST(KeybindsGL, LetterKeysTakeTheLayoutsName) {
    // GLFW stays initialised: other drawing tests in this program may hold windows.
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    const std::map<std::string, int> saved = g_keybindings;
    struct NameCase {
        int key;
        const char* name;
    };
    const NameCase cases[] = {{GLFW_KEY_A, "a"}, {GLFW_KEY_Q, "q"}, {GLFW_KEY_1, ""}, {GLFW_KEY_UP, "Up"}};
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.key);
        Keybinds::set_key("gl test action", c.key);
        EXPECT_EQ(Keybinds::get_key_name("GL Test Action"), c.name);
    }
    g_keybindings = saved;
}
