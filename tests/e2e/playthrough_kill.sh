#!/usr/bin/env bash
# The sample story from a new profile to its end, with the game killed (SIGKILL) at three random
# points and started again with "-load" each time: after each kill the profile index and the slot
# read back whole (the index's byte sum, the slot's story step and location), no step the slot held
# is lost, and the game goes on in the location the slot names. The kill points are stages of the
# story picked at random (VELMOR_KILL_SEED repeats a run; the seed is printed), each at a random
# moment up to two seconds after the stage's last click: a location change, while the game saves, is
# the moment most stages end on. The content folders are played (the packs read the same saves).
set -u

source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/story.bash"
run_under_xvfb "$@"

make_work
windowed_config
profiles="$XDG_DATA_HOME/zorvi-games/Velmor_survey"
slot="$profiles/slot0.slot"
index="$profiles/profile_desc.info"
how=kill
folder="$work/folders"
log="$folder/log.txt"
cp -r "$content" "$folder"

seed=${VELMOR_KILL_SEED:-$$}
RANDOM=$seed
echo "kill points from seed $seed"

# The story's steps in order, to tell whether a step was lost.
steps=(hall chest closeup yard searched board dialog comics travel done)
step_rank() {
    local i
    for i in "${!steps[@]}"; do [ "${steps[$i]}" = "$1" ] && { echo "$i"; return; }; done
    echo -1
}

# The stages, by the location each one starts in.
stages=(loc_hall loc_yard loc_ho_list loc_ho_group loc_ho_shadow loc_ho_select loc_ho_select16)

# stage LOCATION: the player's clicks in LOCATION, up to the click that leaves it (the last stage
# plays the story to its end).
stage() {
    case $1 in
        loc_hall)
            wait_text "$log" "main: story step hall" 5
            if [ "$(grep -c "loc_hall: story step chest" "$log")" = 0 ]; then
                click_object_until loc_hall key "loc_hall: clicked key"
                click_object_until loc_hall chest "loc_hall: story step chest" || fail "$how: the chest did not open"
            fi
            click_object_until loc_hall picture "loc_hall_closeup: running"
            enter loc_hall_closeup loc_hall.loc_hall_closeup || return 1
            click_object_until loc_hall.loc_hall_closeup latch "story step closeup"
            click_until_logged 120 120 "loc_hall_closeup: closed"
            click_object_until loc_hall door "loc_hall: clicked door"
            ;;
        loc_yard)
            click_object_until loc_yard hatch "loc_yard: clicked hatch"
            ;;
        loc_ho_list)
            find_all loc_ho_list key_a key_b key_c
            wait_text "$log" "the list follows" 30
            find_all loc_ho_list coin feather cup_a cup_b
            wait_text "$log" "loc_ho_list: story step searched" 30 || fail "$how: the list search did not end"
            click_object_until loc_ho_list door "loc_ho_group: running"
            ;;
        loc_ho_group)
            find_all loc_ho_group ring
            click_object_until loc_ho_group door "loc_ho_shadow: running"
            ;;
        loc_ho_shadow)
            find_all loc_ho_shadow vase
            click_object_until loc_ho_shadow door "loc_ho_select: running"
            ;;
        loc_ho_select)
            click_object_until loc_ho_select door "loc_ho_select16: running"
            ;;
        loc_ho_select16)
            click_object_until loc_ho_select16 door "loc_yard: running"
            enter loc_yard || return 1
            logged "Minigame: mgame_l08 started" "back in the yard the story opens the units board"
            describe loc_yard.mgame_l08.place_3 loc_yard.mgame_l08.place_1 loc_yard.mgame_l08.place_2 \
                loc_yard.mgame_l08.place_3 || fail "$how: the test client never saw the board"
            solve_units_board
            logged "[DLGMGR] : dialog loc_yard.board_solved begins" "the board's win starts the talk"
            click_until "main: story step comics" 8 "the talk runs to its end"
            logged "Comics: page comics_page_1" "the comics' first page opens"
            click_until "main: story step travel" 6 "the comics run to their end"
            click_until_logged 950 738 "Diary: opened" 5
            click_until_logged 512 620 "Map: 2 place(s) to press"
            click_until_logged 300 398 "map: travel to loc_hall"
            logged "loc_hall: story step done" "the map leads home and the story completes"
            logged "Game: back to the main menu" "the completed story returns to the main menu"
            ;;
    esac
}

# hall_key_taken SLOT: the hall's saved objects hold the key as taken (hidden): its record in the
# snapshot of the first "loc_hall" entry, the location states' own, lacks the visible bit.
hall_key_taken() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.index(struct.pack("<I", 8) + b"loc_hall") + 12
(size,) = struct.unpack_from("<I", data, at)
snap, at = data[at + 4:at + 4 + size], 0
def table():
    global at
    (n,) = struct.unpack_from("<I", snap, at); at += 4; out = []
    for _ in range(n):
        (k,) = struct.unpack_from("<I", snap, at); out.append(snap[at + 4:at + 4 + k]); at += 4 + k
    return out
names = table(); table()
(count,) = struct.unpack_from("<I", snap, at); at += 4
key = names.index(b"key")
flags = [struct.unpack_from("<iIII", snap, at + 40 * i) for i in range(count)]
assert any(f[0] == key for f in flags) and all(f[3] & 1 == 0 for f in flags if f[0] == key)
PY
}

# after_kill: the files on disk after a kill read back whole, with no step lost; sets resume_at.
after_kill() {
    local n=$1 before=$2 step
    check "$how: kill $n: the profile index reads back whole" index_names "$index" Ada slot0.slot
    step=$(slot_field "$slot" story)
    resume_at=$(slot_location "$slot")
    echo "kill $n: the slot holds step '$step' in '$resume_at' (before the kill: '$before')"
    check "$how: kill $n: the slot reads back with a story step" test -n "$step"
    check "$how: kill $n: no saved step is lost" test "$(step_rank "$step")" -ge "$(step_rank "$before")"
    check "$how: kill $n: the slot names a stage's location" bash -c "case ' ${stages[*]} ' in *' $resume_at '*) true ;; *) false ;; esac"
    check "$how: kill $n: no temporary file is left" bash -c "! ls -a '$profiles' | grep -qiE 'tmp|~'"
    check "$how: kill $n: the key taken in the hall stays taken" hall_key_taken "$slot"
}

# 1. A new player, a new game on medium, the intro; the story reaches the hall.
probe_out="$work/probe_0.txt"
: >"$probe_out"
start_game "$folder"
[ -n "$window_id" ] || { window_missing "$how" "$log"; finish; exit; }
to_menu
check "$how: the name box makes the profile" type_name Ada "$log"
click_until_shown 512 223 window_difficulty || fail "$how: new game never showed the difficulty"
click_design 322 358
game_frames 2
click_until_logged 512 503 "Difficulty: 1 chosen"
logged "main: story step hall" "the new game's intro leads into the hall"
enter loc_hall || { abandon "the hall never ran"; finish; exit; }
check "$how: the keeper's greeting after the intro is answered" answer_greeting "$log"

# 2. The stages; three of the first six end with a kill at a random moment, the hall's always (the
# slot written as the player leaves a location holds its objects as he left them).
kills=(loc_hall)
while [ "${#kills[@]}" -lt 3 ]; do
    pick=${stages[$((RANDOM % 6))]}
    case " ${kills[*]} " in *" $pick "*) ;; *) kills+=("$pick") ;; esac
done
echo "kills after the stages in: ${kills[*]}"
at_stage=loc_hall
killed=0
while :; do
    stage "$at_stage" || { abandon "the stage in $at_stage did not run"; break; }
    if [ "$at_stage" = loc_ho_select16 ]; then break; fi
    case " ${kills[*]} " in
        *" $at_stage "*)
            sleep "$((RANDOM % 20 / 10)).$((RANDOM % 10))"
            before=$(slot_field "$slot" story)
            kill -KILL "$game_pid" 2>/dev/null
            wait "$game_pid" 2>/dev/null
            killed=$((killed + 1))
            after_kill "$killed" "$before"
            probe_out="$work/probe_$killed.txt"
            : >"$probe_out"
            start_game "$folder" -load
            [ -n "$window_id" ] || { window_missing "$how: restart $killed" "$log"; break; }
            enter "$resume_at" || { abandon "the continued game did not run $resume_at"; break; }
            ok "$how: kill $killed: -load goes on in $resume_at, the slot's location"
            check "$how: kill $killed: the restart logs no damaged save" \
                bash -c "! grep -iE 'damaged|corrupt|rejected' '$log' | grep -q ."
            at_stage=$resume_at
            continue
            ;;
    esac
    # The next stage starts in the location the player walked to.
    for ((i = 0; i < ${#stages[@]}; i++)); do
        if [ "${stages[$i]}" = "$at_stage" ]; then next=${stages[$((i + 1))]}; break; fi
    done
    at_stage=$next
    enter "$at_stage" || { abandon "$at_stage never ran"; break; }
done

# 3. The end: three kills were survived, the story is complete and saved at the quit.
check "$how: three kills were survived" test "$killed" = 3
close_window
check "$how: the game ends with code 0" test "$exit_code" = 0
check "$how: the slot keeps the completed story" test "$(slot_field "$slot" story)" = done
check "$how: the slot keeps the completion" test "$(slot_field "$slot" game_complete)" = true
check "$how: the profile index names Ada and her slot" index_names "$index" Ada slot0.slot
if [ "$failed" != 0 ]; then
    cp "$log" "$work/"probe_*.txt "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/" 2>/dev/null
fi
finish
