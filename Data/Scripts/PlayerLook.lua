-- How the player looks: its skeleton plays what the body does (standing, running, rising, falling), a hit
-- plays "hurt" over it until the skeleton says the hurt has ended, and dust rises from its feet when it lands
-- and while it runs on the ground. Facing is the movement script's: it mirrors the skeleton.
PlayerLook = {
    p_RunSpeed = 1.0,      -- sideways speed above which a grounded player runs
    p_DustEvery = 0.15,    -- seconds between puffs of dust while running
    p_LandingDust = 8,     -- puffs when it lands
    state = "",
    hurts = 0,             -- "hurt" entries started and not yet ended
    dustTimer = 0.0,
}

local LOOPED = { idle = true, run = true, jump = false, fall = true }

function PlayerLook.Init()
    PlayerLook.skeleton = parent:getSkeleton()
    PlayerLook.body = parent:getRigidBody()
    PlayerLook.dust = parent:getParticleEmitter()
    PlayerLook.health = PlayerHealth and PlayerHealth.health
    PlayerLook.skeleton:subEnd(function(name)
        if name == "hurt" then
            PlayerLook.hurts = math.max(0, PlayerLook.hurts - 1)
        end
    end)
end

-- What the body is doing, as the name of its animation.
function PlayerLook.stateOf(body)
    local velocity = body:getOldVelocity()
    if body:isGrounded() then
        return math.abs(velocity.x) > PlayerLook.p_RunSpeed and "run" or "idle"
    end
    return velocity.y > 0 and "jump" or "fall"
end

function PlayerLook.isHurting()
    return PlayerLook.hurts > 0
end

-- "hurt" plays on a track of its own over the body's animation, and gives way to nothing once it has run.
function PlayerLook.hurt()
    PlayerLook.hurts = PlayerLook.hurts + 1
    PlayerLook.skeleton:setAnim("hurt", 1, false, 0.05)
    PlayerLook.skeleton:addEmpty(1, 0.1, 0)
end

function PlayerLook.Update(dt)
    local body = PlayerLook.body
    local state = PlayerLook.stateOf(body)
    if state ~= PlayerLook.state then
        PlayerLook.skeleton:setAnim(state, 0, LOOPED[state], 0.1)
        PlayerLook.state = state
    end

    -- A hit is a fall in health; a restart after the last hit or a fall out fills it up again.
    local health = PlayerHealth and PlayerHealth.health
    if health and PlayerLook.health and health < PlayerLook.health then
        PlayerLook.hurt()
    end
    PlayerLook.health = health

    if body:becameGrounded() then
        PlayerLook.dust:emit(PlayerLook.p_LandingDust, 0)
    end
    PlayerLook.dustTimer = PlayerLook.dustTimer - dt
    if state == "run" and PlayerLook.dustTimer <= 0 then
        PlayerLook.dust:emit(1, 0)
        PlayerLook.dustTimer = PlayerLook.p_DustEvery
    end
end
