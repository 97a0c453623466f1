-- The list room: first a counting search for the three keys, then, prepared by its end, a text
-- list of a coin, a feather (written in the interactive font) and two cups.

-- A saved game keeps the search's items and finds but not its kind, and a continued visit runs no
-- onLoadLocation; the search is rebuilt as soon as the room is handed over, before its onRunLocation.
-- So the kind of the stage the search is in is named here, whenever the script is taken for the room.
if game_get_var("loc_ho_list", "stage") == "" then
    game_ispy_type("loc_ho_list", "ispy_count")
elseif game_get_var("loc_ho_list", "stage") == "list" then
    game_ispy_type("loc_ho_list", "ispy_list")
end

function onLoadLocation(h)
    log("loc_ho_list: loaded\n")
    loc_enable(h, true, "key_a", "key_b", "key_c", "coin", "feather", "cup_a", "cup_b", "door")
    loc_set_state(h, "on_click", "", "on_found", "")
    loc_set_callback(h, "on_ispy_end", "on_search_end")
    game_add_items("loc_ho_list", "key_a", "key_b", "key_c")
    game_ispy_type("loc_ho_list", "ispy_count")
end

function onRunLocation(h) log("loc_ho_list: running\n") end

function on_found(h, name) log("loc_ho_list: picked " .. name .. "\n") end

function on_click(h, name)
    log("loc_ho_list: clicked " .. name .. "\n")
    if name == "door" then game_location_run("loc_ho_group") end
end

function on_search_end(h)
    if loc_get_var(h, "stage") == "" then
        loc_set_var(h, "stage", "list")
        log("loc_ho_list: the keys are found, the list follows\n")
        game_add_items("loc_ho_list", "coin", "feather", "cup_a", "cup_b")
        game_ispy_type("loc_ho_list", "ispy_list")
        game_set_interactives("loc_ho_list", "feather")
    else
        loc_set_var(h, "stage", "done")
        log("loc_ho_list: search done\n")
        -- The search below the hatch is done: the yard's hint on the hatch goes. Done before the
        -- story asks for it (the hatch is open from the start), it counts when the yard's step comes.
        game_set_var("global", "list_searched", "1")
        if story_advance("yard", "searched") then game_remove_hint("loc_yard", 1) end
    end
end

-- The sample story's step (the global "story", see the main script): moved on from FROM to TO only.
function story_advance(from, to)
    if game_get_var("global", "story") ~= from then return false end
    game_set_var("global", "story", to)
    log("loc_ho_list: story step " .. to .. "\n")
    return true
end
