-- What the player has picked up. Pickups tell it "pickup <item>" (a heart heals); a door asks hasKey through
-- "execute".
-- Only a boolean answer crosses into the asking script's own Lua state: a table would arrive there as nil.
PlayerInventory = {
    items = {}, -- item name -> count
}

function PlayerInventory.MessageReceived(message)
    local item = string.match(message, "^pickup (%a+)$")
    if item then
        PlayerInventory.items[item] = (PlayerInventory.items[item] or 0) + 1
        if item == "heart" then
            PlayerHealth.heal(1)
        end
    end
end

function PlayerInventory.hasKey()
    return (PlayerInventory.items.key or 0) > 0
end
