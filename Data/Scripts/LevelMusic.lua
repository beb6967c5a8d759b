-- The level's sound: its music on the "Music" bus and, in the game levels, the ambience. The object holding
-- this script owns the music: its emitter alone has "Auto Stop Events", so leaving the level stops them.
LevelMusic = {}

function LevelMusic.Init()
    local emitter = parent:getSoundEmitter()
    emitter:playEvent("Music")
    emitter:playEvent("Ambience") -- nothing where the emitter maps no ambience
end
