-- The group room: a collection search; the lamp and the clock are found piece by piece.

-- A saved game keeps the search's items and finds but not its kind, and a continued visit runs no
-- onLoadLocation; the search is rebuilt as soon as the room is handed over, before its onRunLocation.
-- So the kind is named here, whenever the script is taken for the room, while the search is on.
if game_get_var("loc_ho_group", "search") ~= "done" then game_ispy_type("loc_ho_group", "ispy_collection") end

function onLoadLocation(h)
    log("loc_ho_group: loaded\n")
    loc_enable(h, true, "lamp_base", "lamp_shade", "clock_face", "clock_hand", "ring", "door")
    loc_set_state(h, "on_click", "", "on_found", "")
    loc_set_callback(h, "on_ispy_end", "on_search_end")
    game_add_items("loc_ho_group", "lamp_base", "lamp_shade", "clock_face", "clock_hand", "ring")
    game_ispy_type("loc_ho_group", "ispy_collection")
end

function onRunLocation(h) log("loc_ho_group: running\n") end

function on_found(h, name) log("loc_ho_group: picked " .. name .. "\n") end

function on_click(h, name)
    log("loc_ho_group: clicked " .. name .. "\n")
    if name == "door" then game_location_run("loc_ho_shadow") end
end

function on_search_end(h)
    loc_set_var(h, "search", "done")
    log("loc_ho_group: search done\n")
end
