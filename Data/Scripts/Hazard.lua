-- Spikes and the like: the player touching this object is hurt (the player's health decides what a hit does).
Hazard = {
    p_Damage = 1,
}

function Hazard.Init()
    Hazard.collider = parent:getCollider()
end

function Hazard.Update(dt)
    for _, contact in ipairs(Hazard.collider:getCollidingWith()) do
        local other = contact:getOther():getParent()
        if other:getName() == "Player" and other:hasBehavior() then
            other:getBehavior():tell("hurt " .. Hazard.p_Damage)
        end
    end
end
