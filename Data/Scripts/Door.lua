-- A locked door: it opens for a player holding the key. The player's scripts run in the player's own Lua
-- state, so the door asks them through "execute" and gets a copy of the answer: a boolean crosses, a table
-- would arrive as nil (and nil keeps the door shut).
local Touch = require("Touch")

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
    local player = Touch.behavior_of(Door.collider, "Player")
    if player and Door.unlocks(player) then
        Door.open()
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
