#!/usr/bin/env bash
# The sample's talks hold the room until they have ended, from the content folders and from the
# packs. "-script talks_demo" opens the yard and plays its talks one after another: the hall's
# greeting, the keeper's talk after the units board and the keeper's word when there is nothing to
# find. During every line a player clicks a room's object, the bridge stone or the hatch, to move the
# talk on: the talk goes on, and nothing starts in the room (no click reaches the yard's script, no
# minigame, no search room) until the talk has ended. Last comes the hero's one-line remark on a
# wrong try, which is left unlocked: the click that moves it on acts in the room at once, and the
# bridge stone opens its minigame.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config
log_wait=40

# talk_lines GROUP DIALOG: the number of lines of the dialog in the sample's dialogues.
talk_lines() {
    python3 - "$content/game_pack/dialogues.xml" "$1" "$2" <<'PY'
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
print(sum(len(dialog) for group in root if group.get("name") == sys.argv[2]
          for dialog in group if dialog.get("name") == sys.argv[3]))
PY
}

# The talks that hold the room, in the order talks_demo plays them.
locked_talks=("loc_hall greeting" "loc_yard board_solved" "global no_hints")

# nothing_started WHAT: no click has reached the yard's objects, no minigame and no other room began.
nothing_started() {
    check "$1" bash -c "! grep -qE 'loc_yard: clicked|Minigame: .* started|loc_ho_list: running' '$log'"
}

play_talks() {
    local how=$1 folder=$2
    log="$folder/log.txt"
    local out="$work/yard_$how.txt"
    start_game "$folder" -script talks_demo
    game_started "$how" "$log" || return
    wait_text "$log" "loc_yard: running" 60 || fail "$how: the yard did not open"
    VELMOR_QUERY_WAIT=90 game_query --wait-for loc_yard.mg_bridge --describe loc_yard >"$out"
    local stone hatch
    stone=$(child_point "$out" loc_yard mg_bridge)
    hatch=$(child_point "$out" loc_yard hatch)
    if [ -z "$stone" ] || [ -z "$hatch" ]; then
        fail "$how: the test client gave no place for the bridge stone or the hatch"
        stop_game
        return
    fi
    local targets=("$stone" "$hatch") shown=0 entry group dialog lines line target
    for entry in "${locked_talks[@]}"; do
        read -r group dialog <<<"$entry"
        lines=$(talk_lines "$group" "$dialog")
        logged "$log" "[DLGMGR] : dialog $group.$dialog begins" "$how: $dialog begins"
        for line in $(seq 1 "$lines"); do
            shown=$((shown + 1))
            if ! wait_count "$log" ' says "' "$shown" 40; then
                fail "$how: $dialog: line $line never showed"
                break
            fi
            [ "$dialog" = board_solved ] && [ "$line" = 2 ] && shot "talk_$how"
            # The player clicks a room's object to move the talk on; on the last line that click
            # ends the talk.
            target=${targets[$((shown % 2))]}
            # shellcheck disable=SC2086
            click_design $target
            game_frames 3
        done
        logged "$log" "debug: talk $dialog ended" "$how: $dialog runs through its $lines line(s) and ends"
        nothing_started "$how: during $dialog no click acted in the room"
    done

    # The hero's remark on a wrong try does not hold the player: the click on the bridge stone moves
    # it on and opens the bridge minigame.
    logged "$log" "[DLGMGR] : dialog wrong_click.wrong_0 begins" "$how: the hero's remark begins"
    if wait_count "$log" ' says "' $((shown + 1)) 40; then
        # shellcheck disable=SC2086
        click_design $stone
        logged "$log" "loc_yard: clicked mg_bridge" "$how: during the remark a click reaches the bridge stone"
        logged "$log" "Minigame: mgame_l23 started" "$how: and opens its minigame"
        logged "$log" "debug: talk wrong_0 ended" "$how: the same click ends the remark"
    else
        fail "$how: the hero's remark never showed"
    fi
    stop_game "$how: the game ends with code 0"
    keep_if_failed "$log" "$work/talk_$how.png"
}

play_from_folders_and_packs play_talks
