-- The yard: the bird hops on a timer, the well asks for something, the gate leads back to the hall.
function onLoadLocation(h)
    log("loc_yard: loaded\n")
    loc_enable(h, true, "well", "bird", "gate")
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

function onRunLocation(h) log("loc_yard: running\n") end

function on_settled(h) log("loc_yard: settled\n") end

function on_hop(h, timer)
    if loc_is_animation(h, "hop") == 0 then loc_play_anim(h, "hop") end
end

function on_click(h, name)
    log("loc_yard: clicked " .. name .. "\n")
    if name == "gate" then
        game_location_run("loc_hall")
    elseif name == "bird" then
        loc_stop_anim(h, "hop")
        loc_anim_sequence(h, "on_bird", "hop", "rest")
    end
end

function on_bird(h, anim) log("loc_yard: bird " .. anim .. "\n") end

function on_inventory(h, name, item) return true end
