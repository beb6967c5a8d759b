-- The studio logo at start-up: on to the first level after a few seconds, or at once at any key.
LogoSplash = {
    p_NextLevel = "MainMenu",
    p_ShowSeconds = 3.0,
    shown = 0.0,
    leaving = false,
}

function LogoSplash.Update(dt)
    LogoSplash.shown = LogoSplash.shown + dt
    if LogoSplash.shown >= LogoSplash.p_ShowSeconds then
        LogoSplash.leave()
    end
end

function LogoSplash.KeyPress(key)
    LogoSplash.leave()
end

-- Requested once: a key pressed while the timer runs out must not queue the level twice.
function LogoSplash.leave()
    if not LogoSplash.leaving then
        LogoSplash.leaving = true
        Space.game():loadLevel(LogoSplash.p_NextLevel)
    end
end
