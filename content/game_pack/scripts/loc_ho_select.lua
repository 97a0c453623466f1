-- The selection room with 8 listed things: four plates (the selection, one of which the last find
-- reveals) and the things, shown four to a page in the list.
function onLoadLocation(h)
    log("loc_ho_select: loaded\n")
    loc_enable(h, true, "plate_1", "plate_2", "plate_3", "plate_4", "thing_1", "thing_2", "thing_3", "thing_4", "thing_5", "thing_6", "thing_7", "thing_8", "door")
    loc_set_state(h, "on_click", "", "on_found", "")
    loc_set_callback(h, "on_ispy_end", "on_search_end")
    game_add_items("loc_ho_select", "plate_1", "plate_2", "plate_3", "plate_4", "thing_1", "thing_2", "thing_3", "thing_4", "thing_5", "thing_6", "thing_7", "thing_8")
    game_ispy_type("loc_ho_select", "ispy_selection")
    game_set_ispy_field("loc_ho_select", "field_sel")
end

-- A saved game keeps the search's items and finds but not its kind: every run (a continued visit
-- runs no onLoadLocation) names the kind again while the search is on.
function onRunLocation(h)
    log("loc_ho_select: running\n")
    if loc_get_var(h, "search") ~= "done" then game_ispy_type("loc_ho_select", "ispy_selection") end
end

function on_found(h, name) log("loc_ho_select: picked " .. name .. "\n") end

function on_click(h, name)
    log("loc_ho_select: clicked " .. name .. "\n")
    if name == "door" then game_location_run("loc_ho_select16") end
end

function on_search_end(h)
    loc_set_var(h, "search", "done")
    log("loc_ho_select: search done\n")
end
