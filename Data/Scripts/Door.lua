-- A locked door: it opens for a player holding the key. The player's scripts run in the player's own Lua
-- state, so the door asks them through "execute" and gets a copy of the answer: a boolean crosses, a table
-- would arrive as nil (and nil keeps the door shut).
Door = {
    opened = false,
}

function Door.Init()
    Door.collider = parent:getCollider()
end

function Door.Update(dt)
    if Door.opened then
        return
    end
    for _, contact in ipairs(Door.collider:getCollidingWith()) do
        local other = contact:getOther():getParent()
        if other:getName() == "Player" and other:hasBehavior() and Door.unlocks(other:getBehavior()) then
            Door.open()
            return
        end
    end
end

function Door.unlocks(player)
    return player:execute("PlayerInventory.hasKey") == true
end

function Door.open()
    Door.opened = true
    parent:getSoundEmitter():playEvent("Door")
    parent:destroy()
end
