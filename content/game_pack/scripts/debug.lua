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

-- The message boxes ("-script boxes_demo"): in the sample room a yes/no question is asked until the
-- player says yes, an OK notice follows, then the name box asks for a name until one is given, and a
-- last OK notice ends the tour. Each answer is logged.
function boxes_demo()
    game_set_event("on_location_loaded", "debug.boxes_ask")
    game_location_run("sample_room")
end

function boxes_ask()
    log("debug: boxes asks the question\n")
    game_set_event("on_mb_yes", "debug.boxes_yes")
    game_set_event("on_mb_no", "debug.boxes_no")
    game_message_box("default\\boxes\\question_title", "default\\boxes\\question", true)
end

function boxes_no()
    log("debug: boxes answered no\n")
    boxes_ask()
end

function boxes_yes()
    log("debug: boxes answered yes\n")
    game_set_event("on_mb_yes", "debug.boxes_noticed")
    game_message_box("default\\boxes\\notice_title", "default\\boxes\\notice", false)
end

function boxes_noticed()
    log("debug: boxes notice read\n")
    game_ask_text("default\\boxes\\name_title", "default\\boxes\\name_prompt", "debug.boxes_named")
end

function boxes_named(name)
    if name == nil then
        log("debug: boxes no name given\n")
        game_ask_text("default\\boxes\\name_title", "default\\boxes\\name_prompt", "debug.boxes_named")
        return
    end
    log("debug: boxes name '" .. name .. "'\n")
    game_set_var("global", "visitor", name)
    game_set_event("on_mb_yes", "debug.boxes_done")
    game_message_box("default\\boxes\\done_title", "default\\boxes\\done", false)
end

function boxes_done()
    log("debug: boxes done\n")
end

-- Toasts with references to "global" variables, shown one after another in this order: a name, a
-- chain (lantern_total holds a reference itself), a value that holds its own reference, a gold toast
-- that waits for its Close button, and names that stay as written; a style without a scene is
-- refused.
function toast_demo()
    log("debug: toast demo\n")
    game_set_var("global", "surveyor", "Ada")
    game_set_var("global", "lanterns", "3")
    game_set_var("global", "lantern_total", "[V:lantern_max]")
    game_set_var("global", "lantern_max", "7")
    game_set_var("global", "echo", "ha[V:echo]")
    game_set_var("global", "find", "a silver compass")
    game_toast("welcome")
    game_toast("lanterns")
    game_toast("echo")
    game_toast("rare_find", "toast_gold")
    game_toast("unknown")
    game_toast("lost", "toast_no_such_style")
end

-- A new game as the main menu starts one: the difficulty question comes first on a profile that has
-- none.
function new_game_demo()
    log("debug: new game\n")
    game_new_game()
end

-- The sample dialog: in the hall the hero and the keeper talk (a click for every line after the
-- first); its end is logged.
function dialog_demo()
    log("debug: dialog starts\n")
    game_set_event("on_location_loaded", "debug.on_dialog_hall")
    game_location_run("loc_hall")
end

function on_dialog_hall()
    game_set_event("on_dialog_end", "debug.on_dialog_done")
    game_add_dialog("greeting")
end

function on_dialog_done()
    log("debug: dialog ended\n")
end

-- The sample's talks in the yard, one after another as a player meets them: the hall's greeting,
-- the keeper's talk after the units board, the keeper's word when there is nothing to find, and the
-- hero's remark on a wrong try. The end of each is logged. The script's globals do not outlive a
-- call, so the talk under way is a game variable.
yard_talks = { {"loc_hall", "greeting"}, {"loc_yard", "board_solved"}, {"global", "no_hints"}, {"wrong_click", "wrong_0"} }

function talks_demo()
    log("debug: talks demo starts\n")
    game_set_var("debug", "talk", "0")
    game_set_event("on_location_loaded", "debug.next_yard_talk")
    game_location_run("loc_yard")
end

function next_yard_talk()
    local index = tonumber(game_get_var("debug", "talk")) + 1
    local talk = yard_talks[index]
    if not talk then return end
    game_set_var("debug", "talk", tostring(index))
    game_set_event("on_dialog_end", "debug.on_yard_talk_end")
    game_add_dialog(talk[1], talk[2])
end

function on_yard_talk_end()
    log("debug: talk " .. yard_talks[tonumber(game_get_var("debug", "talk"))][2] .. " ended\n")
    next_yard_talk()
end

-- The sample comics: three pages, one click each; the end is logged. A run without pages ends at
-- once.
function comics_demo()
    game_comics_run("debug.on_empty_comics")
    game_comics_run("debug.on_comics_done", "comics_page_1", "comics_page_2", "comics_page_3")
end

function on_empty_comics()
    log("debug: comics without pages ended\n")
end

function on_comics_done()
    log("debug: comics ended\n")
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

-- The hint's skip in a minigame: the yard, where the statue opens the hands-and-heads minigame and
-- the minigame's start charges the hint button at once, so that a press on it skips the minigame.
function hands_skip_demo()
    log("debug: hands skip demo starts\n")
    game_set_event("on_minigame_start", "debug.on_hands_skip_started")
    game_location_run("loc_yard")
end

function on_hands_skip_started()
    game_set_hint(1)
    log("debug: hint charged in the minigame\n")
end

-- The hint button's charge: the yard with the button a third charged; the charge time then fills it.
function hint_charge_demo()
    log("debug: hint charge demo starts\n")
    game_set_event("on_location_loaded", "debug.on_hint_charge_yard")
    game_location_run("loc_yard")
end

function on_hint_charge_yard()
    game_set_hint(0.3)
    log("debug: hint a third charged\n")
end

-- The extras rooms through the main menu, with no location open: extras_demo goes back to the main
-- menu, whose Extras button opens the hub (skulls, achievements, the bonus room with its wallpapers,
-- soundtrack and papercraft); extras_complete_demo marks the game completed first, so the main menu
-- takes the player straight into the bonus room once, where the extra game can start.
function extras_demo()
    game_set_event("on_location_loaded", "debug.on_extras_loaded")
end

function on_extras_loaded()
    game_to_main_menu()
    log("debug: extras\n")
end

function extras_complete_demo()
    game_set_event("on_location_loaded", "debug.on_extras_complete_loaded")
end

function on_extras_complete_loaded()
    -- The way back to the menu makes the player's own profile current again: the mark goes there,
    -- before the menu (built on a loader) looks at it.
    game_to_main_menu()
    game_set_var("global", "game_complete", "true")
    log("debug: extras after completion\n")
end
