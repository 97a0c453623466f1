-- The selection room with 16 listed things: four plates (the selection, one of which the last find
-- reveals) and the things, shown four to a page in the list.

-- A saved game keeps the search's items and finds but not its kind, and a continued visit runs no
-- onLoadLocation; the search is rebuilt as soon as the room is handed over, before its onRunLocation.
-- So the kind is named here, whenever the script is taken for the room, while the search is on.
if game_get_var("loc_ho_select16", "search") ~= "done" then game_ispy_type("loc_ho_select16", "ispy_selection") end

function onLoadLocation(h)
    log("loc_ho_select16: loaded\n")
    loc_enable(h, true, "plate_1", "plate_2", "plate_3", "plate_4", "thing_1", "thing_2", "thing_3", "thing_4", "thing_5", "thing_6", "thing_7", "thing_8", "thing_9", "thing_10", "thing_11", "thing_12", "thing_13", "thing_14", "thing_15", "thing_16", "door")
    loc_set_state(h, "on_click", "", "on_found", "")
    loc_set_callback(h, "on_ispy_end", "on_search_end")
    game_add_items("loc_ho_select16", "plate_1", "plate_2", "plate_3", "plate_4", "thing_1", "thing_2", "thing_3", "thing_4", "thing_5", "thing_6", "thing_7", "thing_8", "thing_9", "thing_10", "thing_11", "thing_12", "thing_13", "thing_14", "thing_15", "thing_16")
    game_ispy_type("loc_ho_select16", "ispy_selection")
    game_set_ispy_field("loc_ho_select16", "field_sel")
end

function onRunLocation(h) log("loc_ho_select16: running\n") end

function on_found(h, name) log("loc_ho_select16: picked " .. name .. "\n") end

function on_click(h, name)
    log("loc_ho_select16: clicked " .. name .. "\n")
    if name == "door" then game_location_run("loc_yard") end
end

function on_search_end(h)
    loc_set_var(h, "search", "done")
    log("loc_ho_select16: search done\n")
end
