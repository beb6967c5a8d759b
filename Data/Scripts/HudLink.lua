-- Messages for the HUD level's display. It lives in the HUD space with a Lua state of its own, so only text
-- crosses: a script says what changed and the display draws it. Loaded with require.
local HudLink = {}

function HudLink.tell(message)
    local hud = Space.hud():objectMgr():find("HUD")
    if hud and hud:hasBehavior() then
        hud:getBehavior():tell(message)
    end
end

return HudLink
