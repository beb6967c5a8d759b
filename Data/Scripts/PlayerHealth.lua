-- The player's health. Hazards and the console's "hurt" take it, "heal" gives it back, "god" makes the
-- player immune. At zero, or after a fall out of the level, the player starts again where it entered. The HUD
-- is told every change.
local HudLink = require("HudLink")

PlayerHealth = {
    p_MaxHealth = 5,
    p_HurtCooldown = 1.0, -- seconds of immunity after a hit
    p_HurtBounce = 80.0,  -- upward speed a hit throws the player to
    p_FallLimit = -100.0, -- below this height the player has fallen out of the level
    health = 5,
    godMode = false,
    cooldown = 0.0,
}

function PlayerHealth.Init()
    PlayerHealth.transform = parent:getTransform()
    PlayerHealth.body = parent:getRigidBody()
    PlayerHealth.spawn = PlayerHealth.transform.pos
    PlayerHealth.health = PlayerHealth.p_MaxHealth
    PlayerHealth.report()
end

-- What the HUD shows of the player.
function PlayerHealth.report()
    HudLink.tell("health " .. math.max(0, PlayerHealth.health) .. " " .. PlayerHealth.p_MaxHealth)
    HudLink.tell(PlayerHealth.godMode and "god on" or "god off")
end

function PlayerHealth.Update(dt)
    PlayerHealth.cooldown = math.max(0, PlayerHealth.cooldown - dt)
    if PlayerHealth.transform.pos.y < PlayerHealth.p_FallLimit then
        PlayerHealth.respawn()
    end
end

-- Hazards tell the player "hurt <amount>" while they touch it: one hit, then a moment of immunity. A new HUD
-- says "hud" to be told the state again.
function PlayerHealth.MessageReceived(message)
    if message == "hud" then
        PlayerHealth.report()
        return
    end
    local amount = tonumber(string.match(message, "^hurt (%d+)$"))
    if amount and PlayerHealth.cooldown <= 0 then
        PlayerHealth.damage(amount)
    end
end

function PlayerHealth.toggleGodMode()
    PlayerHealth.godMode = not PlayerHealth.godMode
    PlayerHealth.report()
    return PlayerHealth.godMode
end

function PlayerHealth.heal(amount)
    PlayerHealth.health = math.min(PlayerHealth.p_MaxHealth, PlayerHealth.health + amount)
    PlayerHealth.report()
end

function PlayerHealth.damage(amount)
    if PlayerHealth.godMode then
        return
    end
    PlayerHealth.health = PlayerHealth.health - amount
    parent:getSoundEmitter():playEvent("Hurt")
    if PlayerHealth.health <= 0 then
        PlayerHealth.respawn()
        return
    end
    PlayerHealth.cooldown = PlayerHealth.p_HurtCooldown
    PlayerHealth.report()
    PlayerHealth.body:setYForce(PlayerHealth.p_HurtBounce, ForceMode.VELOCITY_CHANGE)
end

function PlayerHealth.respawn()
    PlayerHealth.transform.pos = PlayerHealth.spawn
    PlayerHealth.body:resetMotion()
    PlayerHealth.health = PlayerHealth.p_MaxHealth
    PlayerHealth.cooldown = PlayerHealth.p_HurtCooldown
    PlayerHealth.report()
end
