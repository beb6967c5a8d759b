-- Where the menus of the pause space lead: back to the game, or closed over the main menu. Loaded beside the
-- menus' own scripts (a Behavior's "Scripts" list); it handles no events.
MenuNavigation = {}

function MenuNavigation.hasPlayer()
    return Space.game():objectMgr():find("Player") ~= nil
end

-- All that Escape does from the pause menu: the music and the ambience go on with the game, and the pause
-- space empties (from inside its own update: the objects go at its safe point). The sounds are reached
-- through the menu's "MenuSounds" emitter, which maps "Ambience".
function MenuNavigation.resumeGame()
    local sounds = parent:getObjMgr():find("MenuSounds"):getSoundEmitter()
    sounds:setBusPause("Music", false)
    sounds:setEventPause("Ambience", false)
    Space.game():setPaused(false)
    Space.pause():unloadLevel()
end

-- Over the main menu: the menu closes as Escape closes it, and what lies below goes on.
function MenuNavigation.closeMenu()
    Space.pause():unloadLevel()
    Space.hud():setPaused(false)
    Space.game():setPaused(false)
end
