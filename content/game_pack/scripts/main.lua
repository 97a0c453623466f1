-- The sample game's main script. The game calls on_start_game when a game starts, and
-- onGameSpecial with the name of a panel element that answers clicks.
started = 0

-- A new game: the hall comes first, with an empty pocket; the hall's arrival is reported once.
function on_start_game()
    started = started + 1
    log("main: a game starts\n")
    add_sample_hints()
    game_set_event("on_location_loaded", "main.on_first_arrival")
    game_location_run("loc_hall")
    return started
end

-- The extra game: the bonus room starts it once the game is complete; a fresh extra run begins here,
-- before on_start_game.
function onExtraGame()
    log("main: the extra game begins\n")
end

function on_first_arrival()
    log("main: first arrival in " .. game_get_location() .. "\n")
end

-- The hints of the sample locations, one of each kind: the hint button points at the key to pick,
-- the chest to open with the gem, the picture whose close-up holds the latch, the well, and the
-- exits (with their cursors' hint scenes). Arguments: location, id, kind, object, target, count.
function add_sample_hints()
    game_add_hint("loc_hall", 1, "pick", "key")
    game_add_hint("loc_hall", 2, "use", "chest", "gem", 1)
    game_add_hint("loc_hall", 3, "open", "picture", "loc_hall_closeup")
    game_add_hint("loc_hall_closeup", 1, "pick", "latch")
    game_add_hint("loc_hall", 4, "loc", "door", "loc_yard")
    game_add_hint("loc_yard", 1, "use_loc", "well")
    game_add_hint("loc_yard", 2, "loc", "gate", "loc_hall")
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
