-- The player's running and jumping, from the bound actions "left", "right" and "jump". The keys are read here
-- in "Update", never in key handlers: those run while the game is paused too, and the keys that work the
-- pause menu must not move the player underneath it.
PlayerMovement = {
    p_RunSpeed = 40.0,   -- units per second
    p_JumpSpeed = 130.0, -- upward speed at take-off
}

local function held(action)
    local key = Keybinds.getKey(action)
    return Input.keyPressed(key) or Input.keyDown(key)
end

function PlayerMovement.Init()
    PlayerMovement.body = parent:getRigidBody()
    PlayerMovement.skeleton = parent:getSkeleton()
    PlayerMovement.sounds = parent:getSoundEmitter()
    PlayerMovement.grounded = true -- no landing sound where the level puts the player
end

function PlayerMovement.Update(dt)
    local body = PlayerMovement.body
    local direction = 0
    if held("left") then direction = direction - 1 end
    if held("right") then direction = direction + 1 end

    if direction ~= 0 then
        body:setXForce(direction * PlayerMovement.p_RunSpeed, ForceMode.VELOCITY_CHANGE)
        PlayerMovement.skeleton:flipX(direction < 0)
    elseif body:isGrounded() then
        -- Stop on the spot; in the air the player keeps its momentum.
        body:setXForce(0, ForceMode.VELOCITY_CHANGE)
    end

    local grounded = body:isGrounded()
    if grounded and not PlayerMovement.grounded then
        PlayerMovement.sounds:playEvent("Land")
    end
    PlayerMovement.grounded = grounded

    if Input.keyPressed(Keybinds.getKey("jump")) and grounded then
        body:setYForce(PlayerMovement.p_JumpSpeed, ForceMode.VELOCITY_CHANGE)
        PlayerMovement.sounds:playEvent("Jump")
    end
end
