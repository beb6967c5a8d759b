-- A screen outside the game (the main menu, the end): the HUD and the fireflies of the last level go.
MenuScreen = {}

function MenuScreen.Init()
    Space.hud():unloadLevel()
    Space.firefly():unloadLevel()
end
