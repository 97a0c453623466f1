-- Functions the command line's "-script" option runs after the main script's on_start_game.
function say_hello()
    log("debug: say_hello ran\n")
end

-- A whole short game: the hall loads (its arrival event fires once), two items go to the panel's
-- strip, the intro plays through game_movie, the yard follows with a message box request; once the
-- player walks back through the gate the intro plays once more and the game goes back to the main
-- menu. One event is left registered so that the saved game keeps it.
function flow_demo()
    log("debug: flow starts\n")
    game_set_event("on_location_loaded", "debug.on_hall_loaded")
    game_set_event("on_saved_for_later", "debug.never_fired")
    game_location_run("loc_hall")
end

function on_hall_loaded()
    log("debug: hall loaded\n")
    game_update_inventory("rope", 2)
    game_update_inventory("lamp", 1)
    log("debug: strip holds rope " .. game_in_inventory("rope", 2) .. " lamp " .. game_in_inventory("lamp", 1) .. "\n")
    game_set_event("on_movie_played", "debug.on_movie_played")
    game_movie("intro")
end

function on_movie_played()
    log("debug: movie played\n")
    game_set_event("on_location_loaded", "debug.on_yard_loaded")
    game_location_run("loc_yard")
end

function on_yard_loaded()
    log("debug: yard loaded, rope " .. game_in_inventory("rope", 2) .. "\n")
    game_message_box("default\\flow\\title", "default\\flow\\message", false)
    game_set_event("on_main_menu", "debug.on_main_menu")
    game_set_event("on_location_loaded", "debug.on_back_in_hall")
end

function on_back_in_hall()
    log("debug: back in the hall\n")
    game_set_event("on_movie_played", "debug.on_last_movie")
    game_movie("intro")
end

function on_last_movie()
    log("debug: last movie played\n")
    game_to_main_menu()
end

function on_main_menu()
    log("debug: main menu\n")
end

function never_fired()
    log("debug: this never runs\n")
end

-- The collectibles at once: the yard with four skulls found (the popups show them one by one and
-- their button opens the skulls room), and an earned achievement with its popup.
function collectibles_demo()
    log("debug: collectibles\n")
    game_set_event("on_location_loaded", "debug.on_collectibles_yard")
    game_location_run("loc_yard")
end

function on_collectibles_yard()
    for _, name in ipairs({ "skull_1", "skull_2", "skull_19", "skull_25" }) do
        game_add_skull(name)
    end
    achivement_apply_value("skulls", "found", "skull_1")
    log("debug: collectibles ready\n")
end
