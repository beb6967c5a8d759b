-- Keeps the game camera on its object, easing after it so that jumps and bounces do not shake the view.
CameraFollow = {
    p_CatchUp = 5.0,   -- share of the distance closed per second
    p_LookUp = 8.0,    -- the camera looks at a point this far above the object
    p_LowestY = -6.0,  -- the camera never goes lower, so that falls do not show the world's underside
}

local function target()
    local pos = parent:getTransform().pos
    return pos.x, math.max(CameraFollow.p_LowestY, pos.y + CameraFollow.p_LookUp)
end

function CameraFollow.Init()
    local camera = Camera.current()
    if camera then
        local x, y = target()
        camera:setPos(vec3.new(x, y, camera:getPos().z))
    end
end

function CameraFollow.Update(dt)
    local camera = Camera.current()
    if not camera then
        return
    end
    local x, y = target()
    local pos = camera:getPos()
    local t = math.min(1.0, dt * CameraFollow.p_CatchUp)
    camera:setPos(vec3.new(pos.x + (x - pos.x) * t, pos.y + (y - pos.y) * t, pos.z))
end
