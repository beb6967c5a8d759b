-- The sprout in the meadow: it sways on its own ("idle"), waves when the interact key (E) is pressed, then
-- sways again. The key is read in "Update", so a press while the game is paused under its menu does nothing
-- here.
SproutWave = {}

function SproutWave.Init()
    SproutWave.skeleton = parent:getSkeleton()
end

function SproutWave.Update(dt)
    if Input.keyPressed(Keybinds.getKey("interact")) then
        SproutWave.skeleton:setAnim("wave", 0, false, 0.2)
        SproutWave.skeleton:transitionAnim("idle", 0, true, 0.5)
    end
end
