-- The end of the game, after the credits: "Play again" starts the first level, "Quit" leads back to the main
-- menu.
EndScreen = {
    p_FirstLevel = "Meadow",
}

function EndScreen.PlayAgain()
    Space.game():loadLevel(EndScreen.p_FirstLevel)
end

function EndScreen.Quit()
    Space.game():loadLevel("MainMenu")
end
