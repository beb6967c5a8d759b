-- Something the player picks up by touching it: a sound, a word to the player's scripts, and it is gone. Once:
-- the contact is reported for several passes before the object is removed at the space's safe point.
local Touch = require("Touch")

Pickup = {
    p_Item = "gem", -- "heart" gives a point of health back
    taken = false,
}

function Pickup.Init()
    Pickup.collider = parent:getCollider()
end

function Pickup.Update(dt)
    if Pickup.taken then
        return
    end
    local player = Touch.behavior_of(Pickup.collider, "Player")
    if player then
        Pickup.take(player)
    end
end

function Pickup.take(player)
    Pickup.taken = true
    parent:getSoundEmitter():playEvent("Pickup")
    player:tell("pickup " .. Pickup.p_Item)
    parent:destroy()
end
