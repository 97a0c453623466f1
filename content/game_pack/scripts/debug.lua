-- Functions the command line's "-script" option runs after the main script's on_start_game.
function say_hello()
    log("debug: say_hello ran\n")
end
