-- The yard: the bird hops on a timer, the well asks for something, the gate leads back to the hall.
function onLoadLocation(h)
    log("loc_yard: loaded\n")
    loc_enable(h, true, "well", "bird", "gate", "stones", "hatch")
    loc_enable(h, true, "skull_19", "skull_20", "skull_25", "bonus_coin")
    loc_enable(h, true, "jetty")
    loc_enable(h, true, "sea_chart")
    game_bonus_max(1)
    loc_enable(h, true, "board_units", "board_traverse")
    loc_enable(h, true, "mg_shuffle", "mg_bridge", "mg_hook", "mg_swap")
    loc_enable(h, true, "statue")
    loc_set_callback(h, "on_click", "on_click")
    loc_set_callback(h, "on_inventory", "on_inventory")
    loc_timer_add(h, "hop", "on_hop", 3000, true)
    loc_set_delay(h, 1.5)
    loc_set_callback(h, "on_timeout", "on_settled")
    -- The diary's second spread.
    diary_add_page("page_yard")
    diary_add_page("page_bird")
    diary_set_back(1, "paper_cool", "paper_cool_r")
end

function onRunLocation(h)
    log("loc_yard: running\n")
    -- The sample story: the first visit after the close-up's note leads below through the hatch; back
    -- from the searched rooms, the units board opens by itself.
    story_advance("closeup", "yard")
    -- The list room searched before the note was read: that search counts now.
    if game_get_var("global", "list_searched") == "1" and story_advance("yard", "searched") then
        game_remove_hint("loc_yard", 1)
    end
    if game_get_var("global", "story") == "searched" then loc_timer_add(h, "story_board", "on_story_board", 800, false) end
end

function on_story_board(h, timer)
    if not story_advance("searched", "board") then return end
    game_set_event("on_minigame_won", "main.on_story_board_won")
    loc_game(h, "mgame_l08")
end

function on_settled(h) log("loc_yard: settled\n") end

function on_hop(h, timer)
    if loc_is_animation(h, "hop") == 0 then loc_play_anim(h, "hop") end
end

-- The marker stones of four more minigames and the minigame each opens.
yard_minigames = {mg_shuffle = "mgame_l01", mg_bridge = "mgame_l23", mg_hook = "mgame_l05", mg_swap = "mgame_l22"}

function on_click(h, name)
    log("loc_yard: clicked " .. name .. "\n")
    if name == "gate" then
        game_location_run("loc_hall")
    elseif name == "stones" then
        -- The minigame's events each fire once: listen again before every opening.
        for _, event in ipairs({"on_minigame_start", "on_minigame_complete", "on_minigame_won", "on_minigame_stop"}) do
            game_set_event(event, "loc_yard.on_steps_event_" .. event)
        end
        loc_game(h, "mgame_l12")
    elseif name == "jetty" then
        loc_game(h, "mgame_l03")
    elseif name == "sea_chart" then
        for _, event in ipairs({"on_minigame_start", "on_minigame_won", "on_minigame_stop"}) do
            game_set_event(event, "loc_yard.on_island_event_" .. event)
        end
        loc_game(h, "mgame_l04")
    elseif name == "hatch" then
        game_location_run("loc_ho_list")
    elseif name == "bonus_coin" then
        game_bonus_found()
        loc_show(h, false, name)
    elseif string.sub(name, 1, 6) == "skull_" then
        found_skull(h, name)
    elseif name == "board_units" then
        loc_game(h, "mgame_l08")
    elseif name == "board_traverse" then
        loc_game(h, "mgame_l28")
    elseif yard_minigames[name] then
        loc_game(h, yard_minigames[name])
    elseif name == "statue" then
        -- The statue of hands opens the hands-and-heads minigame.
        loc_game(h, "mgame_l29")
    elseif name == "bird" then
        loc_stop_anim(h, "hop")
        loc_anim_sequence(h, "on_bird", "hop", "rest")
    end
end

function on_bird(h, anim) log("loc_yard: bird " .. anim .. "\n") end

function on_inventory(h, name, item) return true end

-- The steps minigame's events, logged in the order they come.
function on_steps_event_on_minigame_start(h) log("loc_yard: steps on_minigame_start\n") end
function on_steps_event_on_minigame_complete(h) log("loc_yard: steps on_minigame_complete\n") end
function on_steps_event_on_minigame_won(h)
    log("loc_yard: steps on_minigame_won\n")
    loc_show(h, false, "stones")
end
function on_steps_event_on_minigame_stop(h) log("loc_yard: steps on_minigame_stop\n") end

-- A hidden skull: recorded, announced, and gone from the location.
function found_skull(h, name)
    game_add_skull(name)
    achivement_apply_value("skulls", "found", name)
    loc_show(h, false, name)
end

-- The island minigame's events.
function on_island_event_on_minigame_start(h) log("loc_yard: island on_minigame_start\n") end
function on_island_event_on_minigame_won(h) log("loc_yard: island on_minigame_won\n") end
function on_island_event_on_minigame_stop(h) log("loc_yard: island on_minigame_stop\n") end

-- The sample story's step (the global "story", see the main script): moved on from FROM to TO only.
function story_advance(from, to)
    if game_get_var("global", "story") ~= from then return false end
    game_set_var("global", "story", to)
    log("loc_yard: story step " .. to .. "\n")
    return true
end
