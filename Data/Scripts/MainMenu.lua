-- The main menu's buttons: play the first level, open the options over the menu, or quit.
MainMenu = {
    p_FirstLevel = "Meadow",
}

function MainMenu.Play()
    Space.game():loadLevel(MainMenu.p_FirstLevel)
end

-- The options open in the pause space; what lies below waits until they close (Escape or Back).
function MainMenu.Options()
    Space.pause():loadLevel("OptionsMenuFromMainMenu")
    Space.hud():setPaused(true)
    Space.game():setPaused(true)
end

function MainMenu.Quit()
    Engine.quit()
end
