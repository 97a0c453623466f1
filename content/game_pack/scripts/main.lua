-- The sample game's main script. The game calls on_start_game when a game starts.
started = 0

function on_start_game()
    started = started + 1
    return started
end

-- The game calls on_form_click when a control of a window opened with "-form" is clicked, with the
-- window's and the control's names; the text id returned becomes the window's "status" line.
function on_form_click(form, control)
    log("form " .. form .. ": " .. control .. " clicked\n")
    return form .. "\\status\\" .. control
end
