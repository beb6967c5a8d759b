-- The key bindings menu: a click on an action's button waits for its new key; Save writes the bindings to the
-- player's file, Reset puts the defaults back; Back returns to the options this menu was opened from.
KeybindMenu = {}

function KeybindMenu.Rebind()
    parent:getKeybindsComp():changeBinding(true)
end

function KeybindMenu.Save()
    Keybinds.saveBindings()
end

function KeybindMenu.Reset()
    Keybinds.resetBindings()
end

function KeybindMenu.Back()
    if MenuNavigation.hasPlayer() then
        Space.pause():loadLevel("OptionsMenu")
    else
        Space.pause():loadLevel("OptionsMenuFromMainMenu")
    end
end
