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

-- Hints and found items: in the hall the hint button is charged at once and the found-items window
-- hands over a gem and a coin; confirming it sends both flying to the strip.
function hints_demo()
    log("debug: hints demo starts\n")
    game_set_event("on_location_loaded", "debug.on_hints_hall")
end

function on_hints_hall()
    game_set_hint(1)
    game_set_event("on_items_acquired", "debug.on_items_acquired")
    game_items_found("gem", "coin")
    log("debug: found items shown\n")
end

function on_items_acquired()
    log("debug: items acquired\n")
end

-- The collect effect: the list room's search with the default collect effect and a charged hint
-- button; a found key flies to its place in the list, and the hint points at a hidden key.
function collect_demo()
    log("debug: collect demo starts\n")
    game_ispy_effect("loc_ho_list")
    game_set_hint(1)
    game_location_run("loc_ho_list")
end
