-- The HUD: a heart per point of health up to the player's maximum, "Health 3 / 5", "GOD" while god mode is
-- on, and the level's name. The player and the level's loader tell it every change; a new HUD asks them once
-- for the state they told the one before it.
HudDisplay = {
    p_Hearts = 5, -- heart objects in the HUD level: "Heart1" ... "Heart5"
}

function HudDisplay.Init()
    for _, name in ipairs({"Player", "LevelLoader"}) do
        local object = Space.game():objectMgr():find(name)
        if object and object:hasBehavior() then
            object:getBehavior():tell("hud")
        end
    end
end

local function text_of(name)
    return parent:getObjMgr():find(name):getSpriteText()
end

function HudDisplay.showHealth(health, max)
    for i = 1, HudDisplay.p_Hearts do
        local sprite = parent:getObjMgr():find("Heart" .. i):getSprite()
        sprite:setTexture(i <= health and "Heart" or "HeartEmpty")
        sprite:setAlpha(i <= max and 1.0 or 0.0)
    end
    text_of("HealthLabel"):setText("Health " .. health .. " / " .. max)
end

function HudDisplay.MessageReceived(message)
    local health, max = string.match(message, "^health (%d+) (%d+)$")
    if health then
        HudDisplay.showHealth(tonumber(health), tonumber(max))
        return
    end
    local god = string.match(message, "^god (%a+)$")
    if god then
        text_of("GodLabel"):setText(god == "on" and "GOD" or "")
        return
    end
    local level = string.match(message, "^level (.+)$")
    if level then
        text_of("LevelName"):setText(level)
    end
end
