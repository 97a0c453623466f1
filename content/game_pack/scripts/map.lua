-- The travel map's script: the map asks onElementPressed with the place the player pressed; the
-- answer true travels there (the map, and the diary it was opened from, close).
function onElementPressed(place)
    if place == game_get_location() then
        log("map: already in " .. place .. "\n")
        return false
    end
    log("map: travel to " .. place .. "\n")
    game_location_run(place)
    return true
end
