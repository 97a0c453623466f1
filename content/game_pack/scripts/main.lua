-- The sample game's main script. The game calls on_start_game when a game starts.
started = 0

function on_start_game()
    started = started + 1
    return started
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
