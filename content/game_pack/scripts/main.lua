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
    story_begin()
end

-- The hints of the sample locations, each on what the player does next; the locations' scripts
-- take an entry away once its step is done and add the entries of the steps it opens. At the start:
-- the key to pick, the picture whose close-up holds the latch, the door to the yard and the yard's
-- gate back (each exit counts once there is something to do behind it, and shows its cursor's hint
-- scene), and the door out of each hidden-object room (its search, while it runs, points at its
-- items first). Arguments: location, id, kind, object, target, count.
function add_sample_hints()
    game_add_hint("loc_hall", 1, "pick", "key")
    game_add_hint("loc_hall", 3, "open", "picture", "loc_hall_closeup")
    game_add_hint("loc_hall_closeup", 1, "pick", "latch")
    game_add_hint("loc_hall", 4, "loc", "door", "loc_yard")
    game_add_hint("loc_yard", 2, "loc", "gate", "loc_hall")
    for _, room in ipairs({"loc_ho_list", "loc_ho_group", "loc_ho_shadow", "loc_ho_select", "loc_ho_select16"}) do
        game_add_hint(room, 1, "use_loc", "door")
    end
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

-- The sample story. Its step is the global "story", kept in the saved game; the locations' scripts
-- move it on (story_advance there too): intro -> hall -> chest -> closeup -> yard -> searched ->
-- board -> dialog -> comics -> travel -> done (the hall then marks the game complete and returns to
-- the main menu, which plays the credits). A game begun from the main menu (the difficulty window
-- has set "difficulty") opens with the intro movie; the test entries never start the story.
function story_step() return game_get_var("global", "story") end

function story_advance(from, to)
    if story_step() ~= from then return false end
    game_set_var("global", "story", to)
    log("main: story step " .. to .. "\n")
    return true
end

function story_begin()
    if story_step() ~= "" or game_get_var("global", "difficulty") == "" then return end
    story_advance("", "intro")
    game_set_event("on_movie_played", "main.on_story_intro_played")
    game_movie("intro")
end

-- After the intro the keeper greets the player in the hall (see hall_greeting).
function on_story_intro_played()
    if story_advance("intro", "hall") then hall_greeting() end
end

-- The keeper's greeting ("loc_hall"/"greeting" in dialogues.xml), once a game: the global "greeted",
-- kept in the saved game, tells that it has been played, so neither a revisit of the hall nor a
-- continued game plays it again. The hall's script asks for it too, for a game continued in the hall
-- before it was played.
function hall_greeting()
    if game_get_var("global", "greeted") == "1" then return end
    game_set_var("global", "greeted", "1")
    log("main: the keeper greets the player\n")
    game_add_dialog("loc_hall", "greeting")
end

-- The yard opens the units board once the rooms below have been searched; winning it starts the
-- keeper's talk in the yard, whose end plays the comics.
function on_story_board_won()
    if not story_advance("board", "dialog") then return end
    game_set_event("on_dialog_end", "main.on_story_dialog_end")
    game_add_dialog("loc_yard", "board_solved")
end

function on_story_dialog_end()
    if not story_advance("dialog", "comics") then return end
    game_comics_run("main.on_story_comics_end", "comics_page_1", "comics_page_2", "comics_page_3")
end

-- After the comics the way home is the travel map (the panel's diary, its map button) or the yard's
-- gate, where the hint points.
function on_story_comics_end()
    if not story_advance("comics", "travel") then return end
    game_toast("story_travel")
    game_add_hint("loc_yard", 3, "use_loc", "gate")
end

