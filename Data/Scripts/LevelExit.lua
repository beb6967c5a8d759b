-- The level's exit: the player walking in asks the level's loader for the next level, once: the contact lasts
-- until the next level replaces this one.
LevelExit = {
    used = false,
}

function LevelExit.Init()
    LevelExit.collider = parent:getCollider()
end

function LevelExit.Update(dt)
    if LevelExit.used or not LevelExit.collider:isCollidingWith("Player") then
        return
    end
    LevelExit.used = true
    parent:getSoundEmitter():playEvent("LevelEnd")
    local loader = Space.game():objectMgr():find("LevelLoader")
    if loader and loader:hasBehavior() then
        loader:getBehavior():execute("LevelLoader.StartLoad")
    end
end
