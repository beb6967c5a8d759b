-- A menu's sounds: "Hover" when a button's marker shows (the mouse or the keys reached it), "Click" when a
-- button is pressed down or a check box turns. The widgets say nothing themselves, so their looks are watched.
MenuSounds = {
    hovered = nil, -- object name -> whether its marker showed at the last update; nil before the first
    pressed = {},
    checks = {}, -- check box name -> its texture at the last update
}

local function changed_on(table, name, now)
    local before = table[name]
    table[name] = now
    return now and not before
end

function MenuSounds.Update(dt)
    local first = MenuSounds.hovered == nil
    MenuSounds.hovered = MenuSounds.hovered or {}
    local hover, click = false, false
    for _, object in ipairs(parent:getObjMgr():all()) do
        local name = object:getName()
        if string.sub(name, -9) == "_HoverObj" and object:hasSprite() then
            hover = changed_on(MenuSounds.hovered, name, object:getSprite().enabled) or hover
        elseif object:hasButton() and object:hasSprite() then
            local down = string.find(object:getSprite():getTextureName(), "Clicked", 1, true) ~= nil
            click = changed_on(MenuSounds.pressed, name, down) or click
        elseif object:hasCheckbox() and object:hasSprite() then
            local texture = object:getSprite():getTextureName()
            click = (MenuSounds.checks[name] ~= nil and MenuSounds.checks[name] ~= texture) or click
            MenuSounds.checks[name] = texture
        end
    end
    local emitter = parent:getSoundEmitter()
    if hover and not first then
        emitter:playEvent("Hover")
    end
    if click then
        emitter:playEvent("Click")
    end
end
