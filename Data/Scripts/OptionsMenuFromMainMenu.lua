-- The options opened over the main menu: Back closes them and the main menu goes on.
OptionsMenuFromMainMenu = {}

function OptionsMenuFromMainMenu.KeyBindings()
    Space.pause():loadLevel("KeybindingSettings")
end

function OptionsMenuFromMainMenu.Back()
    MenuNavigation.closeMenu()
end
