#!/usr/bin/env bash
# Every minigame's own buttons are seen and take the clicks aimed at them over the game panel: each
# minigame is opened with "-minigame KEY" (the panel with its Guide, menu and diary buttons around
# it), and each of its visible buttons must be what the player sees at the place the test client
# gives for it (hiding it changes the picture there, which a panel button over it would not let
# happen) and is clicked there. No click may open a window of the panel (the guide, the in-game
# menu, the diary or the travel map); the bridge's "Hint" flashes its light and every "Help" button
# slides the help in.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

make_work
windowed_config

if [ ! -x "$probe" ] || [ ! -d "$content/game_pack" ]; then
    echo "FAIL: the probe ($probe) or the assembled content ($content) is missing"
    exit 1
fi

# Every minigame the sample's factory makes.
minigames="mgame_l01 mgame_l03 mgame_l04 mgame_l05 mgame_l08 mgame_l08_2 mgame_l12 mgame_l22 mgame_l23 mgame_l28
    mgame_l29"

# subtree_paths ROOT: the paths of ROOT's descendants in the game's scene tree, one a line.
subtree_paths() {
    game_query --tree | awk -v root="$1" '
        /^velmor_probe:/ { next }
        { match($0, /^ */); depth = RLENGTH / 2; id = substr($0, RLENGTH + 1); part[depth] = id
          if (depth == 1) inside = (id == root)
          if (inside && depth > 1) { p = part[1]; for (i = 2; i <= depth; i++) p = p "." part[i]; print p } }'
}

# buttons OUT: the paths of the visible, enabled buttons (the objects with a click sound and no
# children: the holders of a stage or of a ring of arrows are not drawn) described in OUT, the
# "Help" buttons (marker b_info) last, as a click on one of them opens the help, which takes the
# next click.
buttons() {
    awk 'function emit() { if (path != "" && b && v && e && !c) print (info ? "2 " : "1 ") path }
         /^object / { emit(); path = $2; b = 0; v = 0; e = 0; c = 0; info = 0 }
         /^child / { c = 1 }
         /^click_snd=/ { b = 1 } /^real_visible=true$/ { v = 1 } /^real_enabled=true$/ { e = 1 }
         /^marker=b_info$/ { info = 1 }
         END { emit() }' "$1" | sort -s -k1,1 | cut -d' ' -f2
}

# panel_window_open: the name of a window of the panel that is on the scene and not hidden; false
# when none is. The panel's own buttons share some of these names: they have no window state.
panel_window_open() {
    local path state
    for path in $(game_query --tree | awk '
        /^velmor_probe:/ { next }
        { match($0, /^ */); depth = RLENGTH / 2; id = substr($0, RLENGTH + 1); part[depth] = id
          if (depth >= 1 && (id == "guide" || id == "window_game_menu" || id == "diary" || id == "map")) {
              p = part[1]; for (i = 2; i <= depth; i++) p = p "." part[i]; print p } }'); do
        state=$(object_field "$path" window_state)
        if [ -n "$state" ] && [ "$state" != hidden ]; then
            echo "${path##*.}"
            return 0
        fi
    done
    return 1
}

# region_sum X Y: a checksum of the 9 x 9 pixels of the game's window around the design point.
region_sum() {
    local x y
    read -r x y <<<"$(window_point "$1" "$2")"
    [ -n "${y:-}" ] || return 1
    import -window "$window_id" -crop "9x9+$((x - 4))+$((y - 4))" -depth 8 rgb:- 2>/dev/null | md5sum
}

# drawn_at PATH X Y: the object at PATH is what the player sees around the design point: hiding it
# changes the picture there (a button under another one changes nothing).
drawn_at() {
    local shown hidden
    game_frames 2
    shown=$(region_sum "$2" "$3")
    game_query --visible "$1" 0 >/dev/null
    game_frames 2
    hidden=$(region_sum "$2" "$3")
    game_query --visible "$1" 1 >/dev/null
    game_frames 2
    [ -n "$shown" ] && [ "$shown" != "$hidden" ]
}

# field_changes PATH KEY BEFORE: KEY of the object at PATH is no longer BEFORE.
field_changes() { [ "$(object_field "$1" "$2")" != "$3" ]; }

folder="$work/game"
log="$folder/log.txt"
cp -r "$content" "$folder"
for key in $minigames; do
    out="$work/probe_$key.txt"
    rm -rf "$profiles"
    start_game "$folder" -minigame "$key"
    game_started "$key" "$log" || continue
    if ! wait_text "$log" "Minigame: $key started" 60; then
        fail "$key: the minigame did not start"
        stop_game
        continue
    fi
    VELMOR_QUERY_WAIT=60 game_query --wait-for "$key.help" >/dev/null || fail "$key: the test client did not see its help"
    game_sleep 1.2 # the fade in
    args=()
    for path in $(subtree_paths "$key"); do args+=(--describe "$path"); done
    game_query "${args[@]}" >"$out" || fail "$key: the test client did not describe the minigame"
    list=$(buttons "$out")
    check "$key: the test client sees its buttons" test -n "$list"
    for path in $list; do
        # Read again: an earlier click may have moved it (the maze's arrows go with the hero) or
        # turned it off.
        game_query --describe "$path" >"$work/button.txt"
        [ "$(probe_field "$work/button.txt" "$path" real_visible)" = true ] || continue
        [ "$(probe_field "$work/button.txt" "$path" real_enabled)" = true ] || continue
        point=$(object_point "$work/button.txt" "$path") || { fail "$key: no position for $path"; continue; }
        name=${path##*.}
        marker=$(probe_field "$out" "$path" marker)
        before=""
        case "$marker" in
            b_info) before=$(object_field "$key.help" global_pos) ;;
            hint) before=$(object_field "$key.lamp" geometry_color) ;;
        esac
        # shellcheck disable=SC2086
        check "$key: its button $name is drawn at $point, not under the panel" drawn_at "$path" $point
        # shellcheck disable=SC2086
        click_design $point
        game_frames 3
        case "$marker" in
            b_info) check "$key: its Help button at $point slides the help in" \
                wait_until 20 field_changes "$key.help" global_pos "$before" ;;
            hint) check "$key: its Hint button at $point flashes the light" \
                wait_until 20 field_changes "$key.lamp" geometry_color "$before" ;;
        esac
        if opened=$(panel_window_open); then
            fail "$key: the click on its button $name at $point opened the panel's $opened"
            shot "${key}_${name}"
            keep_if_failed "$work/${key}_${name}.png"
            break
        fi
        ok "$key: its button $name at $point took the click"
        game_sleep 0.5
    done
    stop_game "$key: the game ends with code 0"
done

finish
