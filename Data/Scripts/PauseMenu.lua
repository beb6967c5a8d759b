-- The pause menu's buttons: resume as Escape does, the options, or back to the main menu.
PauseMenu = {}

function PauseMenu.Resume()
    MenuNavigation.resumeGame()
end

function PauseMenu.Options()
    Space.pause():loadLevel("OptionsMenu")
end

-- The game space must run again to serve the request (a paused space never loads), and the music bus too:
-- the menu's music would play on a paused bus, unheard.
function PauseMenu.MainMenu()
    MenuNavigation.resumeGame()
    Space.game():loadLevel("MainMenu")
end
