-- Spikes and the like: the player touching this object is hurt (the player's health decides what a hit does).
local Touch = require("Touch")

Hazard = {
    p_Damage = 1,
}

function Hazard.Init()
    Hazard.collider = parent:getCollider()
end

function Hazard.Update(dt)
    local player = Touch.behavior_of(Hazard.collider, "Player")
    if player then
        player:tell("hurt " .. Hazard.p_Damage)
    end
end
