-- The options' sliders. Brightness maps the bar's 0 to 1 onto the screen brightness 0.5 to 1.5 (1 at the
-- middle). The volume sliders are the volumes of the sound buses "Music" and "SFX", reached through their
-- object's SoundEmitter: the bus is the value's one home, so a change made elsewhere shows on the bar.
MenuSliders = {}

function Brightness_Init()
    return Engine.getBrightness() - 0.5
end

function Brightness_Update(value)
    Engine.setBrightness(value + 0.5)
end

-- "<bus>_Init" and "<bus>_Update" for each bus.
for _, bus in ipairs({"Music", "SFX"}) do
    _ENV[bus .. "_Init"] = function()
        return parent:getSoundEmitter():getBusVol(bus)
    end
    _ENV[bus .. "_Update"] = function(value)
        parent:getSoundEmitter():setBusVol(bus, value)
    end
end
