-- The yard: the bird hops on a timer, the well asks for something, the gate leads back to the hall.
function onLoadLocation(h)
    log("loc_yard: loaded\n")
    loc_enable(h, true, "well", "bird", "gate")
    loc_enable(h, true, "skull_19", "skull_20", "skull_25", "bonus_coin")
    game_bonus_max(1)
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
    elseif name == "bonus_coin" then
        game_bonus_found()
        loc_show(h, false, name)
    elseif string.sub(name, 1, 6) == "skull_" then
        found_skull(h, name)
    elseif name == "bird" then
        loc_stop_anim(h, "hop")
        loc_anim_sequence(h, "on_bird", "hop", "rest")
    end
end

function on_bird(h, anim) log("loc_yard: bird " .. anim .. "\n") end

function on_inventory(h, name, item) return true end

-- A hidden skull: recorded, announced, and gone from the location.
function found_skull(h, name)
    game_add_skull(name)
    achivement_apply_value("skulls", "found", name)
    loc_show(h, false, name)
end
