-- The close-up of the hall's picture: the latch shows or hides the note behind it.
function onLoadLocation(h)
    log("loc_hall_closeup: loaded\n")
    loc_enable(h, true, "latch")
    loc_set_callback(h, "on_click", "on_click")
    loc_play_speach(h, "speech_line")
end

function onRunLocation(h) log("loc_hall_closeup: running\n") end

function onStopLocation(h) log("loc_hall_closeup: closed\n") end

function on_click(h, name)
    if name == "latch" then
        local open = loc_is_visible(h, "note") == 0
        loc_show(h, open, "note")
        log("loc_hall_closeup: note " .. (open and "shown" or "hidden") .. "\n")
        -- A read of the note counts whenever it happens: the latch's hint is done at once, and the
        -- story goes on to the hatch in the yard now or, read before the chest, when the chest opens.
        if open then
            game_set_var("global", "note_read", "1")
            game_remove_hint("loc_hall_closeup", 1)
            if story_advance("chest", "closeup") then game_add_hint("loc_yard", 1, "use_loc", "hatch") end
        end
    end
end

-- The sample story's step (the global "story", see the main script): moved on from FROM to TO only.
function story_advance(from, to)
    if game_get_var("global", "story") ~= from then return false end
    game_set_var("global", "story", to)
    log("loc_hall_closeup: story step " .. to .. "\n")
    return true
end
