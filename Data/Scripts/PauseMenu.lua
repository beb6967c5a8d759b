-- The pause menu's buttons: resume as Escape does, the options, or back to the main menu.
PauseMenu = {}

function PauseMenu.Resume()
    MenuNavigation.resumeGame()
end

function PauseMenu.Options()
    Space.pause():loadLevel("OptionsMenu")
end

-- The game space must run again to serve the request: a paused space never loads.
function PauseMenu.MainMenu()
    MenuNavigation.resumeGame()
    Space.game():loadLevel("MainMenu")
end
