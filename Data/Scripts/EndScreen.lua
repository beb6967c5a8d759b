-- The end of the game: after a short pause any key starts the game again from its first level.
EndScreen = {
    p_FirstLevel = "Meadow",
    p_Delay = 1.0, -- seconds before keys count, so a key still held from the last level does not skip it
    shown = 0.0,
    leaving = false,
}

function EndScreen.Update(dt)
    EndScreen.shown = EndScreen.shown + dt
end

function EndScreen.KeyPress(key)
    if EndScreen.shown >= EndScreen.p_Delay and not EndScreen.leaving then
        EndScreen.leaving = true
        Space.game():loadLevel(EndScreen.p_FirstLevel)
    end
end
