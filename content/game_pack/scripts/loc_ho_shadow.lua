-- The silhouette room: a silhouette search over six items.

-- A saved game keeps the search's items and finds but not its kind, and a continued visit runs no
-- onLoadLocation; the search is rebuilt as soon as the room is handed over, before its onRunLocation.
-- So the kind is named here, whenever the script is taken for the room, while the search is on.
if game_get_var("loc_ho_shadow", "search") ~= "done" then game_ispy_type("loc_ho_shadow", "ispy_image") end

function onLoadLocation(h)
    log("loc_ho_shadow: loaded\n")
    loc_enable(h, true, "vase", "bell", "boot", "comb", "fork", "mask", "door")
    loc_set_state(h, "on_click", "", "on_found", "")
    loc_set_callback(h, "on_ispy_end", "on_search_end")
    game_add_items("loc_ho_shadow", "vase", "bell", "boot", "comb", "fork", "mask")
    game_ispy_type("loc_ho_shadow", "ispy_image")
end

function onRunLocation(h) log("loc_ho_shadow: running\n") end

function on_found(h, name) log("loc_ho_shadow: picked " .. name .. "\n") end

function on_click(h, name)
    log("loc_ho_shadow: clicked " .. name .. "\n")
    if name == "door" then game_location_run("loc_ho_select") end
end

function on_search_end(h)
    loc_set_var(h, "search", "done")
    log("loc_ho_shadow: search done\n")
end
