-- The sample game's main script. The game calls on_start_game when a game starts.
started = 0

function on_start_game()
    started = started + 1
    return started
end
