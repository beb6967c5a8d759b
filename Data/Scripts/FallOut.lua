-- Removes its object once it has fallen out of the level, so that a crate pushed into a pit does not fall
-- for ever.
FallOut = {
    p_FallLimit = -100.0,
}

function FallOut.Update(dt)
    if parent:getTransform().pos.y < FallOut.p_FallLimit then
        parent:destroy()
    end
end
