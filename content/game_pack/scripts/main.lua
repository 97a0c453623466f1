-- The sample game's main script. The game calls on_start_game when a game starts, and
-- onGameSpecial with the name of a panel element that answers clicks.
started = 0

-- A new game: the hall comes first, with an empty pocket; the hall's arrival is reported once.
function on_start_game()
    started = started + 1
    log("main: a game starts\n")
    game_set_event("on_location_loaded", "main.on_first_arrival")
    game_location_run("loc_hall")
    return started
end

function on_first_arrival()
    log("main: first arrival in " .. game_get_location() .. "\n")
end

function onGameSpecial(name)
    log("main: special " .. name .. "\n")
end

-- A window opened with "-form": the game calls on_form_open when it opens and on_form_click when one
-- of its controls is clicked (with the window's and the control's names); the text id returned
-- becomes the window's "status" line.
function on_form_open(form)
    return form .. "\\status\\idle"
end

-- A slider's new value: the status line shows it (text ids KEY_0 .. KEY_10).
function on_form_change(form, control, value)
    log("form " .. form .. ": " .. control .. " set to " .. value .. "\n")
    return form .. "\\status\\" .. control .. "_" .. value
end

function on_form_click(form, control)
    log("form " .. form .. ": " .. control .. " clicked\n")
    return form .. "\\status\\" .. control
end

-- Every bonus item of the game has been found (the game tells once).
function onCollectAll()
    log("main: every bonus item found\n")
end
