-- The level's exit: the player walking in asks the level's loader for the next level.
LevelExit = {}

function LevelExit.Init()
    LevelExit.collider = parent:getCollider()
end

function LevelExit.Update(dt)
    if not LevelExit.collider:isCollidingWith("Player") then
        return
    end
    local loader = Space.game():objectMgr():find("LevelLoader")
    if loader and loader:hasBehavior() then
        loader:getBehavior():execute("LevelLoader.StartLoad")
    end
end
