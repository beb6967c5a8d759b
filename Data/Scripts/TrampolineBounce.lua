-- Throws every body that lands on this trampoline back up: at least the trampoline's minPower, more the
-- faster the body fell (scaled by its power), never more than its maxPower.
TrampolineBounce = {}

function TrampolineBounce.Init()
    TrampolineBounce.collider = parent:getCollider()
    TrampolineBounce.trampoline = parent:getTrampoline()
end

-- The trampoline sits before the bodies in its level, so its update runs while a body's old velocity is
-- still the one it landed with.
function TrampolineBounce.Update(dt)
    local trampoline = TrampolineBounce.trampoline
    for _, contact in ipairs(TrampolineBounce.collider:getCollidingWith()) do
        local other = contact:getOther():getParent()
        if contact:collidedTop() and other:hasRigidBody() then
            local body = other:getRigidBody()
            local falling = math.max(0, -body:getOldVelocity().y)
            local launch = trampoline.minPower + falling * trampoline.power
            body:setYForce(math.min(trampoline.maxPower, launch), ForceMode.VELOCITY_CHANGE)
        end
    end
end
