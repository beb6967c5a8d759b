-- Throws every body that lands on this trampoline back up: with the speed it fell at, scaled by the
-- trampoline's power, but never slower than its minPower nor faster than its maxPower. Each trampoline of a
-- level sets its own minPower, which the trampoline itself does not keep in the level file.
TrampolineBounce = {
    p_MinPower = 100.0, -- upward speed it throws at least
}

function TrampolineBounce.Init()
    TrampolineBounce.collider = parent:getCollider()
    TrampolineBounce.trampoline = parent:getTrampoline()
    TrampolineBounce.trampoline.minPower = TrampolineBounce.p_MinPower
    TrampolineBounce.sounds = parent:getSoundEmitter()
end

-- The trampoline sits before the bodies in its level, so its update runs while a body's old velocity is
-- still the one it landed with.
function TrampolineBounce.Update(dt)
    local trampoline = TrampolineBounce.trampoline
    for _, contact in ipairs(TrampolineBounce.collider:getCollidingWith()) do
        local other = contact:getOther():getParent()
        if contact:collidedTop() and other:hasRigidBody() then
            local body = other:getRigidBody()
            local rising = body:getOldVelocity().y
            local falling = math.max(0, -rising)
            local launch = math.min(trampoline.maxPower, math.max(trampoline.minPower, falling * trampoline.power))
            body:setYForce(launch, ForceMode.VELOCITY_CHANGE)
            -- A body rests on the trampoline for a pass or two after the throw, already rising: only a throw
            -- sounds, whether the body fell onto the trampoline or walked onto it.
            if rising <= 0 then
                TrampolineBounce.sounds:playEvent("Bounce")
            end
        end
    end
end
