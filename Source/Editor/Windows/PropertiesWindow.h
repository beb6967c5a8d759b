// PropertiesWindow ("Properties", F1): the selected object's panel, or, with nothing selected, a button and
// a name field that create a new object.
#pragma once

#include "Editor/Windows/EditorWindow.h"

class PropertiesWindow : public EditorWindow {
public:
    PropertiesWindow(glm::vec2 position, glm::vec2 size);
    void display_window() override;
};
