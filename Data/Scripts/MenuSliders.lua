-- The options' sliders. Brightness maps the bar's 0 to 1 onto the screen brightness 0.5 to 1.5 (1 at the
-- middle). The volume sliders keep their own value: the sound buses are not in the game yet.
MenuSliders = {}

function Brightness_Init()
    return Engine.getBrightness() - 0.5
end

function Brightness_Update(value)
    Engine.setBrightness(value + 0.5)
end
