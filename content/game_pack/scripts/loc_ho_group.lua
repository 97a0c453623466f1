-- The group room: a collection search; the lamp and the clock are found piece by piece.
function onLoadLocation(h)
    log("loc_ho_group: loaded\n")
    loc_enable(h, true, "lamp_base", "lamp_shade", "clock_face", "clock_hand", "ring", "door")
    loc_set_state(h, "on_click", "", "on_found", "")
    loc_set_callback(h, "on_ispy_end", "on_search_end")
    game_add_items("loc_ho_group", "lamp_base", "lamp_shade", "clock_face", "clock_hand", "ring")
    game_ispy_type("loc_ho_group", "ispy_collection")
end

-- A saved game keeps the search's items and finds but not its kind: every run (a continued visit
-- runs no onLoadLocation) names the kind again while the search is on.
function onRunLocation(h)
    log("loc_ho_group: running\n")
    if loc_get_var(h, "search") ~= "done" then game_ispy_type("loc_ho_group", "ispy_collection") end
end

function on_found(h, name) log("loc_ho_group: picked " .. name .. "\n") end

function on_click(h, name)
    log("loc_ho_group: clicked " .. name .. "\n")
    if name == "door" then game_location_run("loc_ho_shadow") end
end

function on_search_end(h)
    loc_set_var(h, "search", "done")
    log("loc_ho_group: search done\n")
end
