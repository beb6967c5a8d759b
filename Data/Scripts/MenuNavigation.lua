-- Where the menus of the pause space lead: back to the game, or closed over the main menu. Loaded beside the
-- menus' own scripts (a Behavior's "Scripts" list); it handles no events.
MenuNavigation = {}

function MenuNavigation.hasPlayer()
    return Space.game():objectMgr():find("Player") ~= nil
end

-- The pause space empties (from inside its own update: the objects go at its safe point) and the game goes on,
-- with the sounds the pause held: the bus "Music" and the ambience, named by the button's SoundEmitter.
function MenuNavigation.resumeGame()
    local sound = parent:getSoundEmitter()
    sound:setBusPause("Music", false)
    sound:setEventPause("Ambience", false)
    Space.game():setPaused(false)
    Space.pause():unloadLevel()
end

-- Over the main menu: the menu closes as Escape closes it, and what lies below goes on.
function MenuNavigation.closeMenu()
    Space.pause():unloadLevel()
    Space.hud():setPaused(false)
    Space.game():setPaused(false)
end
