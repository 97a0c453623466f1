-- The hall: take the key (it rides on the cursor), use it on the chest (the open chest plays the
-- reel it holds, the movie "odd"), open the picture's close-up, leave by the door to the yard. Every
-- function gets the location's handle first.
function onLoadLocation(h)
    log("loc_hall: loaded\n")
    loc_enable(h, true, "key", "chest", "lamp", "picture", "door")
    loc_enable(h, true, "skull_1", "skull_2", "skull_18")
    loc_enable(h, true, "maze")
    loc_set_state(h, "on_click", "on_inventory", "", "on_exit")
    loc_set_callback(h, "on_mouse_up", "on_mouse_up")
    loc_set_var(h, "chest", "locked")
    loc_ambient(h, "button")
    loc_timer_add(h, "flicker", "on_flicker", 4000, true)
    loc_timer_loop(h, "flicker", true)
    loc_timer_enable(h, "flicker", true)
    -- The diary's first spread and the travel map with both sample places.
    diary_add_page("page_hall")
    diary_add_page("page_key")
    diary_set_back(0, "paper_warm", "paper_warm_r")
    diary_map_visible(true)
    diary_map_enabled(true)
    diary_set_map_back("map_valley")
    diary_add_map("loc_hall")
    diary_add_map("loc_yard")
end

function onRunLocation(h)
    log("loc_hall: running, chest " .. loc_get_var(h, "chest") .. ", key visible " .. loc_is_visible(h, "key") .. "\n")
    loc_play_snd(h, "music_loop", true)
    if loc_timer_exists(h, "flicker") == 1 and loc_timer_enabled(h, "flicker") == 1 and loc_timer_looped(h, "flicker") == 1 then
        log("loc_hall: the lamp flickers\n")
    end
    -- The keeper's greeting follows the intro (the main script plays it at the movie's end); a game
    -- continued here before it was played has it now. Once a game: the global "greeted".
    if game_get_var("global", "story") == "hall" and game_get_var("global", "greeted") ~= "1" then
        game_set_var("global", "greeted", "1")
        log("loc_hall: the keeper greets the player\n")
        game_add_dialog("loc_hall", "greeting")
    end
    -- The sample story ends when the travel map brings the player back here.
    if game_get_var("global", "story") == "travel" then loc_timer_add(h, "story_end", "on_story_end", 500, false) end
end

function onStopLocation(h)
    log("loc_hall: stopped\n")
    loc_stop_snd(h, "music_loop")
end

function on_exit(h) log("loc_hall: exit callback\n") end

function on_mouse_up(h) log("loc_hall: mouse up\n") end

function on_flicker(h, timer)
    if loc_is_enabled(h, "lamp") == 1 then loc_play_anim(h, "glow") end
end

-- A released key that has not opened the chest lies on the floor again: the hint goes back to it.
function onReleaseCursor(h, name)
    log("loc_hall: released " .. name .. "\n")
    if name == "key" then
        game_remove_hint("loc_hall", 2)
        if loc_get_var(h, "chest") ~= "open" then game_add_hint("loc_hall", 1, "pick", "key") end
    end
end

function on_click(h, name)
    log("loc_hall: clicked " .. name .. "\n")
    if name == "key" then
        -- The key rides on the cursor: the hint points at the chest it opens.
        loc_attach_cursor(h, "key")
        game_remove_hint("loc_hall", 1)
        game_add_hint("loc_hall", 2, "use_loc", "chest")
    elseif name == "lamp" then
        loc_anim_sequence(h, "on_lamp_done", "glow", "glow")
    elseif name == "picture" then
        loc_sub_loc(h, "loc_hall_closeup")
    elseif name == "door" then
        game_location_run("loc_yard")
    elseif string.sub(name, 1, 6) == "skull_" then
        found_skull(h, name)
    elseif name == "maze" then
        loc_game(h, "mgame_l08_2")
    elseif name == "chest" and loc_get_var(h, "chest") == "open" then
        -- The open chest holds a reel: a click plays its short film (the survey's second movie).
        loc_replay_snd(h, "button", false)
        game_movie("odd")
    end
end

function on_lamp_done(h, anim)
    log("loc_hall: lamp " .. anim .. " done\n")
end

function on_inventory(h, name, item)
    log("loc_hall: used " .. item .. " on " .. name .. "\n")
    if item == "key" and name == "chest" then
        loc_set_var(h, "chest", "open")
        loc_show(h, false, "key")
        loc_enable(h, false, "key")
        loc_play_anim(h, "open")
        loc_anim_wait(h, "open")
        loc_set_callback(h, "on_timeout", "on_chest_opened")
        loc_play_snd(h, "button", false)
        return false
    end
    return true
end

function on_chest_opened(h)
    loc_fade(h, false, "gold")
    log("loc_hall: the chest is open\n")
    -- The note behind the picture, read before the chest, counts now: the next step is the hatch.
    if story_advance("hall", "chest") and game_get_var("global", "note_read") == "1" and
        story_advance("chest", "closeup") then
        game_add_hint("loc_yard", 1, "use_loc", "hatch")
    end
end

-- A hidden skull: recorded, announced, and gone from the location.
function found_skull(h, name)
    game_add_skull(name)
    achivement_apply_value("skulls", "found", name)
    loc_show(h, false, name)
end

-- The sample story's step (the global "story", see the main script): moved on from FROM to TO only.
function story_advance(from, to)
    if game_get_var("global", "story") ~= from then return false end
    game_set_var("global", "story", to)
    log("loc_hall: story step " .. to .. "\n")
    return true
end

function on_story_end(h, timer)
    if not story_advance("travel", "done") then return end
    game_set_var("global", "game_complete", "true")
    log("loc_hall: the story is complete\n")
    game_to_main_menu()
end
