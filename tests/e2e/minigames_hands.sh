#!/usr/bin/env bash
# The hands-and-heads minigame in the real game, from the content folders and from the packs:
# "-minigame mgame_l29" opens it over the panel, and clicks on the heads, at the places read through
# the test client, swap the shuffled pieces onto their own hands until it is won; from the yard, the
# statue opens it with loc_game and the same clicks solve it there; and there again, with the hint
# button charged by the "debug" script, a press on the panel's hint button skips it.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

# The pieces in the order of the hands that they belong on.
pieces=(piece_red piece_green piece_blue piece_gold)

# probe_args PREFIX: the probe's requests: wait for the last piece, then describe every place and
# every head under PREFIX.
probe_args() {
    local n piece
    echo "--wait-for $1.piece_gold.head"
    for n in 1 2 3 4; do echo "--describe $1.hand_$n.place"; done
    for piece in "${pieces[@]}"; do echo "--describe $1.$piece.head"; done
}

# solve OUT PREFIX LOG: finds which piece stands on which place, then for each place in turn that
# does not hold its own piece clicks the piece on it and the place's own piece, and waits for the
# swap (the glide, the turn and the closing hand, which the game logs).
solve() {
    local out=$1 prefix=$2 log=$3 n m piece
    local -a place_x place_y on
    for n in 0 1 2 3; do
        read -r place_x[n] place_y[n] <<<"$(object_point "$out" "$prefix.hand_$((n + 1)).place")" || return 1
        [ -n "${place_y[n]:-}" ] || return 1
    done
    # on[n]: the index of the piece now on place n.
    for m in 0 1 2 3; do
        read -r x _ <<<"$(object_point "$out" "$prefix.${pieces[m]}.head")"
        [ -n "${x:-}" ] || return 1
        for n in 0 1 2 3; do
            if [ $((x - place_x[n])) -le 1 ] && [ $((place_x[n] - x)) -le 1 ]; then on[n]=$m; fi
        done
    done
    [ "${#on[@]}" = 4 ] || return 1
    echo "pieces on the places at the start: ${on[*]}"
    for n in 0 1 2 3; do
        [ "${on[n]}" = "$n" ] && continue
        for m in 0 1 2 3; do [ "${on[m]}" = "$n" ] && break; done
        click_design "${place_x[n]}" "${place_y[n]}"
        game_sleep 0.4
        click_design "${place_x[m]}" "${place_y[m]}"
        # The place's own piece has come: its hand closes, and the next choice waits for it.
        wait_text "$log" "Minigame: mgame_l29: hand_$((n + 1)) closes" 15 || return 1
        game_sleep 1
        on[m]=${on[n]}
        on[n]=$n
    done
}

# click_statue: asks the test client where the yard's statue is and clicks it until the yard's
# script hears the click (the yard takes clicks once it has come in); the answer is kept in $out.
click_statue() {
    local point
    VELMOR_QUERY_WAIT=150 game_query --wait-for loc_yard.statue --describe loc_yard.statue >"$out" ||
        fail "$how: the test client never saw the statue"
    point=$(object_point "$out" loc_yard.statue) || return 1
    # shellcheck disable=SC2086
    click_until_logged $point "loc_yard: clicked statue"
}

play_hands() {
    local how=$1 folder=$2
    local log="$folder/log.txt" out="$work/probe_$how.txt"
    rm -rf "$profiles"

    # The test entry: the minigame under the scene root, the panel open.
    start_game "$folder" -minigame mgame_l29
    game_started "$how" "$log" || return
    # shellcheck disable=SC2046
    VELMOR_QUERY_WAIT=150 game_query $(probe_args mgame_l29) >"$out"
    check "$how: the test client sees the four places and heads" grep -q "^object mgame_l29.piece_gold.head" "$out"
    wait_text "$log" "Minigame: mgame_l29 started" 20 || fail "$how: the minigame did not start"
    game_sleep 1
    shot "hands_$how"
    if solve "$out" mgame_l29 "$log" && wait_text "$log" "Minigame: mgame_l29 won" 20; then
        ok "$how: swapping the heads onto their hands solves the minigame"
    else
        fail "$how: the clicks did not solve the minigame"
        grep "Minigame" "$log"
    fi
    check "$how: a won minigame stops" wait_text "$log" "Minigame: mgame_l29 stopped" 10
    stop_game "$how: the game ends with code 0"

    # From the yard: the statue opens it through loc_game.
    rm -rf "$profiles"
    start_in_location "$how" "$folder" loc_yard "the yard" || return
    click_statue
    if wait_text "$log" "Minigame: mgame_l29 started" 20; then
        ok "$how: the statue opens the minigame with loc_game"
    else
        fail "$how: the statue opened nothing"
        tail -20 "$log"
    fi
    # shellcheck disable=SC2046
    VELMOR_QUERY_WAIT=150 game_query $(probe_args loc_yard.mgame_l29) >"$out"
    game_sleep 1
    if solve "$out" loc_yard.mgame_l29 "$log" && wait_text "$log" "Minigame: mgame_l29 won" 20; then
        ok "$how: the minigame opened in the yard is solved there"
    else
        fail "$how: the minigame in the yard was not solved"
        grep "Minigame" "$log"
    fi
    check "$how: the minigame in the yard stops" wait_text "$log" "Minigame: mgame_l29 stopped" 10
    stop_game "$how: the game ends with code 0 again"
    check "$how: nothing of the minigame was reported missing" bash -c \
        "! grep -i 'mgame.*missing\|no minigame\|Failed to init minigame\|has no place' '$log'"

    # The hint's skip: the debug script charges the hint button when the minigame starts; a press
    # on it (the panel's hint region, 70 55 in the panel's design) completes the minigame unsolved.
    # A panel without its hint button has nothing to press.
    if ! grep -q '<hint_actor' "$content/game_pack/scenes/games_panel.resource"; then
        echo "skipped: $how: the panel has no hint button to skip the minigame with"
        return
    fi
    rm -rf "$profiles"
    start_game "$folder" -script hands_skip_demo
    game_started "$how" "$log" || return
    wait_text "$log" "loc_yard: running" 30 || fail "$how: the skip demo did not open the yard"
    click_statue
    wait_text "$log" "debug: hint charged in the minigame" 20 || fail "$how: the minigame did not start charged"
    game_sleep 1.5
    press_design 70 713
    if wait_text "$log" "Minigame: mgame_l29 won" 20; then
        ok "$how: the charged hint button skips the minigame"
    else
        fail "$how: the hint button did not skip the minigame"
        grep -E "Minigame|Hint" "$log"
    fi
    check "$how: the skipped minigame stops" wait_text "$log" "Minigame: mgame_l29 stopped" 10
    stop_game "$how: the game ends with code 0 after the skip"
}

play_from_folders_and_packs play_hands
