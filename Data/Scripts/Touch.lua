-- Who touches an object: its collider's contacts of this pass, by the other object's name. Loaded with require.
local Touch = {}

-- The Behavior of the object named `name` touching `collider`, or nil.
function Touch.behavior_of(collider, name)
    for _, contact in ipairs(collider:getCollidingWith()) do
        local other = contact:getOther():getParent()
        if other:getName() == name and other:hasBehavior() then
            return other:getBehavior()
        end
    end
    return nil
end

return Touch
