-- The yard: the bird hops on a timer, the well asks for something, the gate leads back to the hall.
function onLoadLocation(h)
    log("loc_yard: loaded\n")
    loc_enable(h, true, "well", "bird", "gate", "stones")
    loc_enable(h, true, "statue")
    loc_set_callback(h, "on_click", "on_click")
    loc_set_callback(h, "on_inventory", "on_inventory")
    loc_timer_add(h, "hop", "on_hop", 3000, true)
    loc_set_delay(h, 1.5)
    loc_set_callback(h, "on_timeout", "on_settled")
end

function onRunLocation(h) log("loc_yard: running\n") end

function on_settled(h) log("loc_yard: settled\n") end

function on_hop(h, timer)
    if loc_is_animation(h, "hop") == 0 then loc_play_anim(h, "hop") end
end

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
