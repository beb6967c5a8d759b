-- The level's way out: the exit and the console's "skip" both call StartLoad to go on to the next level.
LevelLoader = {
    p_NextLevel = "",
    loading = false,
}

function LevelLoader.StartLoad()
    if LevelLoader.loading or LevelLoader.p_NextLevel == "" then
        return
    end
    LevelLoader.loading = true
    Space.game():loadLevel(LevelLoader.p_NextLevel)
end
