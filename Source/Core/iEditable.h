// iEditable: something with a property panel in the editor.
#pragma once

class iEditable {
public:
    virtual ~iEditable() = default;
    virtual void display_properties_menu() {}
};
