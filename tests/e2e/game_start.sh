#!/usr/bin/env bash
# The game's start with the player's profile: a first run's test entry makes the profile "Player",
# which is on disk after the quit; a plain second run loads it and plays the logo sequence to its
# end in the main menu, which greets the player; "-script" runs a function of the "debug" script; test
# entries on a player's profile (one naming a missing place included, which is only logged) never
# change its slot; a movie's end and its skip are told apart; "-load" continues the saved game and SIGTERM
# during play saves it and ends with code 0.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
index="$profiles/profile_desc.info"
game="$work/game"
cp -r "$content" "$game"

# logged TEXT WHAT: waits (up to 30 s) for the game's log to hold TEXT.
logged() {
    if wait_text "$game/log.txt" "$1" 30; then ok "$2"; else fail "$2"; fi
}

# started HOW: the game's window appeared.
started() {
    if [ -n "$window_id" ]; then
        ok "$1: the window appeared"
    else
        fail "$1: no window appeared"
        tail -20 "$game/log.txt" "$work/stdout.txt" 2>/dev/null
    fi
}

# terminate HOW: SIGTERM, then the game must end with code 0.
terminate() {
    game_sleep 0.5
    kill -TERM "$game_pid" 2>/dev/null
    wait_exit "$game_pid"
    check "$1: SIGTERM ends the game with code 0" test "$exit_code" = 0
}

# 1. First run: no profile yet; the test entry makes "Player" and the location loads.
start_game "$game" -location sample_room
started "first run"
logged "Game: no profile yet" "first run: no profile at start"
logged "sample_room: running" "-location: the location is built from its scene and script and runs"
terminate "first run"
check "first run: the profile index is on disk" test -s "$index"
check "first run: the profile's slot is on disk" test -s "$slot"

# 2. A plain second run loads "Player" and plays the logo sequence to its end.
slot_time=$(stat -c %y "$slot")
start_game "$game"
started "second run"
logged "Game: profile 'Player' is current" "second run: the profile of the first run is loaded"
for _ in $(seq 1 20); do
    grep -qF "Game: back to the main menu" "$game/log.txt" && break
    xdotool mousemove --window "$window_id" 512 384 click 1 2>/dev/null
    game_sleep 0.7
done
logged "Game: back to the main menu" "second run: the logo sequence ends in the return to the main menu"
logged "Main menu: greeting 'Welcome, Player!'" "second run: the main menu shows and greets the player"
game_sleep 1.1
close_window
check "second run: Alt+F4 ends the game with code 0" test "$exit_code" = 0
check "second run: the profile is saved at the quit" test "$(stat -c %y "$slot")" != "$slot_time"

# 3. Test entries on the player's profile leave its slot and the index byte for byte as they were.
cp "$slot" "$work/slot.before"
cp "$index" "$work/index.before"
start_game "$game" -script say_hello
started "-script"
logged "debug: say_hello ran" "-script: the function of the debug script runs"
terminate "-script"
start_game "$game" -location sample_room
started "-location on a player's profile"
logged "sample_room: running" "-location on a player's profile: the location runs"
terminate "-location on a player's profile"
check "test entries: the slot is unchanged" cmp -s "$slot" "$work/slot.before"
check "test entries: the profile index is unchanged" cmp -s "$index" "$work/index.before"

# A missing place is logged and the game goes on in the main menu, on the player's own profile
# again (which the quit then saves, its play time with it).
start_game "$game" -location no_such_place
started "-location of a missing place"
logged "Location: no_such_place not found" "-location of a missing place: the error is logged"
check "-location of a missing place: the game goes on" kill -0 "$game_pid"
terminate "-location of a missing place"

# "-movie" plays on the player's own profile (it is no test entry): a watched movie may count
# towards the player's achievements, which the profile keeps.
start_game "$game" -movie intro
started "-movie"
logged "Movie: finished" "-movie: the movie plays to its end and the end is noticed"
terminate "-movie"
start_game "$game" -movie intro
started "-movie, skipped"
game_sleep 3.2
for _ in 1 2 3 4 5 6; do  # the skip button, once it has faded in
    click_design 944 647
    game_sleep 0.3
    grep -qF "Movie: skip" "$game/log.txt" && break
done
logged "Movie: skip" "-movie: a click after three seconds skips the movie and the skip is noticed"
terminate "-movie, skipped"

# 4. "-load" continues the saved game in its location; SIGTERM during play saves it.
# The slot is made older first, so that any new save changes its time.
touch -d '1 minute ago' "$slot"
slot_time=$(stat -c %y "$slot")
start_game "$game" -load
started "-load"
logged "sample_room: running" "-load: the saved game's location runs"
terminate "-load"
check "-load: SIGTERM during play saves the profile" test "$(stat -c %y "$slot")" != "$slot_time"
check "-load: the saved game still names its location" grep -qa "sample_room" "$slot"

finish
