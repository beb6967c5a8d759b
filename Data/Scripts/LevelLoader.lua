-- The level's way out: the exit and the console's "skip" both call StartLoad to go on to the next level.
-- It also brings the HUD into the HUD space and tells it the level's name.
local HudLink = require("HudLink")

LevelLoader = {
    p_NextLevel = "",
    p_LevelName = "", -- as the HUD shows it
    loading = false,
}

function LevelLoader.Init()
    Space.hud():loadLevel("HUD")
end

-- A new HUD asks for the name ("hud").
function LevelLoader.MessageReceived(message)
    if message == "hud" then
        HudLink.tell("level " .. LevelLoader.p_LevelName)
    end
end

function LevelLoader.StartLoad()
    if LevelLoader.loading or LevelLoader.p_NextLevel == "" then
        return
    end
    LevelLoader.loading = true
    Space.game():loadLevel(LevelLoader.p_NextLevel)
end
