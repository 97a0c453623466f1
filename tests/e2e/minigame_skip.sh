#!/usr/bin/env bash
# The panel's hint button skips a minigame: "-minigame mgame_l12" opens the steps minigame with the
# hint's charge emptied; once the button has charged again (a minute on an easy game), a press on it
# skips the puzzle, which is then reported completed, won and stopped like a solved one.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config
folder="$work/game"
cp -r "$content" "$folder"
log="$folder/log.txt"

start_game "$folder" -minigame mgame_l12
if [ -z "$window_id" ]; then
    window_missing "skip" "$log"
    finish
    exit 1
fi
wait_text "$log" "Minigame: mgame_l12 started" 20 || fail "the minigame did not start"
# An early press on the uncharged button skips nothing.
game_sleep 2
click_design 70 713
game_sleep 1
check "an uncharged hint button skips nothing" bash -c "! grep -qF 'Minigame: mgame_l12 completed' '$log'"
game_sleep 60
for _ in 1 2 3 4 5 6 7 8 9 10; do
    click_design 70 713
    grep -qF "Minigame: mgame_l12 completed" "$log" && break
    game_sleep 2
done
if wait_text "$log" "Minigame: mgame_l12 won" 20; then
    ok "the charged hint button skips the minigame, which is then won"
else
    fail "the hint button did not skip the minigame"
    grep -i "hint\|minigame" "$log" | tail -10
fi
check "the skipped minigame stops" wait_text "$log" "Minigame: mgame_l12 stopped" 10
stop_game "the game ends with code 0"
finish
