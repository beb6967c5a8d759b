-- The options opened from the pause menu. Back returns there only while a game runs: reached from the main
-- menu (Escape on the key bindings leads here too), it closes the menu as Escape does.
OptionsMenu = {}

function OptionsMenu.KeyBindings()
    Space.pause():loadLevel("KeybindingSettings")
end

function OptionsMenu.Back()
    if MenuNavigation.hasPlayer() then
        Space.pause():loadLevel("PauseLevel")
    else
        MenuNavigation.closeMenu()
    end
end
