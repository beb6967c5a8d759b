-- The player's running and jumping, from the bound actions "left", "right" and "jump".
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

    if Input.keyPressed(Keybinds.getKey("jump")) and body:isGrounded() then
        body:setYForce(PlayerMovement.p_JumpSpeed, ForceMode.VELOCITY_CHANGE)
    end
end
