-- A game level's look: its tint over the picture, god rays where the level wants them, and the fireflies
-- drifting over it in the firefly space. Tint and god rays go when the level does, so the menus and the end
-- are shown plain; those screens empty the firefly space themselves (MenuScreen), as they empty the HUD.
LevelLook = {
    p_Red = 1.0,
    p_Green = 1.0,
    p_Blue = 1.0,
    p_Godrays = false,
    p_FireflyLevel = "",   -- the level loaded into the firefly space; "" for none
}

function LevelLook.Init()
    Engine.setShaderColor(LevelLook.p_Red, LevelLook.p_Green, LevelLook.p_Blue)
    Engine.setGodrayEnabled(LevelLook.p_Godrays)
    if LevelLook.p_FireflyLevel ~= "" then
        Space.firefly():loadLevel(LevelLook.p_FireflyLevel)
    end
end

function LevelLook.Shutdown()
    Engine.setShaderColor(1.0, 1.0, 1.0)
    Engine.setGodrayEnabled(false)
end
