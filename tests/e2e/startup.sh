#!/usr/bin/env bash
# The game on the sample content under Xvfb, as a player starts it: from the content folders and from
# the packs that "velmor -pack" writes. Checks the log, the window title, the first screen against a
# reference picture, the scene tree through the test-automation client, the language pack choice, a
# click to the next screen, which ends by itself in the main menu, the close and the files written;
# "-form" with a name holding blanks and quotes; a packer that cannot write; then that a broken pack,
# a damaged language or sound pack, a missing data configuration, a script with a syntax error, a
# 32 MB window title and a player's config.xml with an impossible mode or that cannot be read are
# logged and the game still starts; and that a main pack it cannot build its first screen from ends
# the game with a message.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"

title="Velmor — The Lantern Survey"

make_work

# Writes config.xml asking for a 1024x768 window, with the language $1 (none when empty).
write_config() {
    mkdir -p "$(dirname "$config")"
    {
        printf '<config>\n<video.width value="1024"/>\n<video.height value="768"/>\n<video.window value="true"/>\n'
        [ -n "$1" ] && printf '<lang value="%s"/>\n' "$1"
        printf '</config>\n'
    } >"$config"
}

# Waits (up to 30 s) for the game's log in folder $1 to hold the text $2 and reports it as check $3.
check_logged() {
    if wait_text "$1/log.txt" "$2" 30; then ok "$3"; else fail "$3"; fi
}

# Reports a start that showed no window: what the game printed and logged, and whether it still runs.
no_window() {
    local how=$1 folder=$2
    if kill -0 "$game_pid" 2>/dev/null; then
        fail "$how: no window appeared (the game still runs)"
    else
        wait "$game_pid"
        fail "$how: no window appeared (the game ended with code $?)"
    fi
    cat "$work/stdout.txt" "$folder/log.txt" 2>/dev/null | tail -20
    kill -KILL "$game_pid" 2>/dev/null
}

# ask OUT ARGS...: the test client's answer to ARGS from the running game, appended to OUT; waits
# generously for the game to take the question (a loaded machine slows its frames).
ask() {
    local out=$1
    shift
    VELMOR_QUERY_WAIT=150 game_query "$@" >>"$out"
}

# screen_at_rest FOLDER SPLASH: once the game in FOLDER logs that the splash SPLASH stands in full,
# the pointer goes to a fixed place (the drawn cursor follows the mouse) and the game presents
# frames enough to have read the move and drawn the cursor there: the picture to compare.
screen_at_rest() {
    local folder=$1 splash=$2
    wait_text "$folder/log.txt" "Logo: splash '$splash' shown" 60 || fail "the game never reported the splash $splash shown"
    xdotool mousemove --window "$window_id" 980 40
    game_frames 3
}

# Closes the window with Alt+F4 and checks the end: exit code 0, log and config.xml written.
close_and_check() {
    local how=$1 folder=$2
    local before
    # Made older first, so that the game's write at the end changes its time.
    touch -d '1 minute ago' "$config" 2>/dev/null
    before=$(stat -c %Y.%N "$config" 2>/dev/null)
    close_window
    if [ "$exit_code" = 0 ]; then ok "$how: exit code 0"; else fail "$how: exit code $exit_code"; fi
    check "$how: log.txt has the build time" grep -q "^Build time: " "$folder/log.txt"
    if [ "$(stat -c %Y.%N "$config" 2>/dev/null)" != "$before" ] && grep -q '<video.window value="true"' "$config"; then
        ok "$how: config.xml written"
    else
        fail "$how: config.xml not written"
    fi
}

# compare_screen HOW REFERENCE: compares a screenshot of the window with a reference picture. Over
# the whole screen at most 1% of the pixels may differ by more than 8% (font rasterising, driver
# rounding, the cursor's glow); in the band of the localized caption and prompt at most 500, so a
# text in another language cannot pass.
compare_screen() {
    local how=$1 reference="$references/$2"
    import -window "$window_id" "$work/screen.png" 2>/dev/null
    local size whole band
    size=$(identify -format "%wx%h" "$work/screen.png" 2>/dev/null)
    if [ "$size" != 1024x768 ]; then
        fail "$how: screenshot is '$size'"
        return
    fi
    if screens_match "$work/screen.png" "$reference" 1024x110+0+628 500; then
        ok "$how: screen matches $2 ($whole pixels differ, $band in the text band)"
    else
        fail "$how: screen differs from $2 in '$whole' pixels, '$band' in the text band"
        cp "$work/screen.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_startup_$how.png" 2>/dev/null
    fi
}

# second_screen_ends HOW FOLDER: the second splash says nothing of a click, so it must not wait
# for one: with no click it leaves the screen by itself and the main menu comes. Its picture (its
# line over the dimmed splash picture) and the screen once the menu reports itself shown are kept
# for a look; the two must differ in the band of the line by far more than the line's glow makes.
second_screen_ends() {
    local how=$1 folder=$2 differ
    if ! wait_text "$folder/log.txt" "Logo: splash 'intro_1' shown" 60; then
        fail "$how: the game never reported the second screen shown"
        return
    fi
    shot "second_$how"
    cp "$work/second_$how.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_startup_second_$how.png" 2>/dev/null
    # On a busy machine the shot may come after the splash has gone: it then shows nothing to compare.
    local late=0
    [ "$(count_text "$folder/log.txt" "Game: back to the main menu")" -gt 0 ] && late=1
    if wait_text "$folder/log.txt" "Game: back to the main menu" 60 && wait_shown main_menu; then
        ok "$how: the second screen ends by itself in the main menu"
    else
        fail "$how: the second screen waited for a click it does not ask for"
    fi
    shot "after_second_$how"
    cp "$work/after_second_$how.png" "${VELMOR_E2E_KEEP:-$VELMOR_BINARY_DIR}/e2e_startup_after_second_$how.png" 2>/dev/null
    differ=$(compare -metric AE -fuzz 8% "$work/second_$how.png[1024x120+0+324]" \
        "$work/after_second_$how.png[1024x120+0+324]" null: 2>&1 | cut -d' ' -f1)
    if [ "$late" = 1 ]; then
        ok "$how: the second screen was gone before its shot; its line not compared"
    elif [ "${differ%.*}" -gt 5000 ] 2>/dev/null; then
        ok "$how: the second screen's line has left the screen ($differ pixels differ)"
    else
        fail "$how: the second screen's line is still on the screen ($differ pixels differ)"
    fi
}

# The first screen, seen by the player and by the test client; then a click to the next screen, which
# goes on to the main menu by itself.
# play_first_screen HOW FOLDER
play_first_screen() {
    local how=$1 folder=$2
    local out="$work/probe_$how.txt" asked=0
    : >"$out"
    write_config ""
    start_game "$folder"
    if [ -z "$window_id" ]; then
        no_window "$how" "$folder"
        return
    fi
    ok "$how: window appeared"
    # The first splash stays until the player clicks: the questions can come once the window is there.
    ask "$out" --wait-for logo_manager.intro_kwy.caption --tree --describe logo_manager.intro_kwy || asked=1
    if grep -q "^object logo_manager.intro_kwy$" "$out"; then
        ok "$how: the scene tree holds the first screen"
        check "$how: window title from the data configuration" test "$(xdotool getwindowname "$window_id")" = "$title"
        check "$how: the tree holds the splash picture, caption and prompt" \
            bash -c "grep -A3 -E '^ +intro_kwy$' '$out' | tr -d ' ' | tr '\n' , | grep -q 'intro_kwy,picture,caption,prompt'"
        check "$how: the first screen is shown" bash -c "sed -n '/^object logo_manager.intro_kwy$/,/^child/p' '$out' | grep -q '^real_visible=true'"
        check "$how: the cursor is there" grep -q "^      cursor$" "$out"
    else
        fail "$how: the test client never saw the first screen"
        cat "$out"
    fi
    # The drawn cursor follows the mouse: put it in a fixed place before the screenshot.
    screen_at_rest "$folder" intro_kwy
    compare_screen "$how" first_screen.png
    check "$how: log names no missing resource and no broken XML" bash -c "! grep -qiE 'missing|unable|not found|cannot|Xml::' '$folder/log.txt'"
    # A click ends the first splash; the second one follows.
    xdotool mousemove --window "$window_id" 512 384 click 1
    ask "$out" --wait-gone logo_manager.intro_kwy --describe logo_manager.intro_1 || asked=1
    if grep -q "^object logo_manager.intro_1$" "$out"; then
        ok "$how: a click ends the first screen"
        check "$how: the next screen shows" bash -c "sed -n '/^object logo_manager.intro_1$/,/^child/p' '$out' | grep -q '^visible=true'"
    else
        fail "$how: no second screen after the click"
    fi
    second_screen_ends "$how" "$folder"
    check "$how: probe finished cleanly" test "$asked" = 0
    close_and_check "$how" "$folder"
}

if [ ! -x "$probe" ] || [ ! -d "$content/game_pack" ]; then
    echo "FAIL: the probe ($probe) or the assembled content ($content) is missing"
    exit 1
fi

# 1. From the content folders.
cp -r "$content" "$work/folders"
play_first_screen folders "$work/folders"

# 2. The packer writes the packs and ends without a frame loop.
cp -r "$content" "$work/packer"
write_config ""
start=$(date +%s)
(cd "$work/packer" && SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-}" timeout 60 "$VELMOR_BIN" -pack) >"$work/stdout.txt" 2>&1
code=$?
check "-pack: exit code 0" test "$code" = 0
for pack in game_pack audio_pack lang_pack lang_pack.deu; do
    check "-pack: wrote packed/$pack" bash -c "head -c 4 '$work/packer/packed/$pack' | grep -q rpfe"
    check "-pack: logged packed/$pack" grep -qF "Folder $pack is packed into packed/$pack" "$work/packer/log.txt"
done
check "-pack: the splash folder is not packed" test ! -e "$work/packer/packed/splash"

# 2b. A packer that cannot write its packs ends with a failure code and says which were not written:
# a plain file stands where the "packed" folder would go, and (when not run as root, for whom
# permissions do not count) the whole game folder is read-only.
unwritable_pack() {  # unwritable_pack HOW SETUP-COMMAND
    local how=$1 setup=$2
    rm -rf "$work/unwritable"
    cp -r "$content" "$work/unwritable"
    (cd "$work/unwritable" && eval "$setup")
    (cd "$work/unwritable" && SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-}" timeout 60 "$VELMOR_BIN" -pack) >"$work/stdout.txt" 2>&1
    code=$?
    chmod -R u+w "$work/unwritable"
    check "-pack, $how: exit code not 0 ($code)" test "$code" != 0 -a "$code" != 124
    check "-pack, $how: logged the game pack as not packed" grep -qF "Folder game_pack is not packed" "$work/stdout.txt"
}
unwritable_pack "packed is a file" 'echo in the way >packed'
[ "$(id -u)" != 0 ] && unwritable_pack "read-only folder" 'chmod a-w .'

# 3. From the packs: the pack files beside the splash folder, and nothing else.
mkdir -p "$work/packs"
cp "$work/packer/packed/"* "$work/packs/"
cp -r "$content/splash" "$work/packs/splash"
play_first_screen packs "$work/packs"

# 4. The language comes from config.xml: "deu" mounts lang_pack.deu (here a pack file).
write_config deu
: >"$work/probe_deu.txt"
start_game "$work/packs"
if [ -n "$window_id" ] && ask "$work/probe_deu.txt" --wait-for logo_manager.intro_kwy.caption \
    --describe logo_manager.intro_kwy && grep -q "^object logo_manager.intro_kwy$" "$work/probe_deu.txt"; then
    screen_at_rest "$work/packs" intro_kwy
    compare_screen deu first_screen_deu.png
else
    fail "deu: the first screen did not appear"
fi
close_and_check deu "$work/packs"

# 5. "-form NAME -play ANIM" opens a window built from that scene description instead of the logo
# sequence, and plays the animation.
write_config ""
: >"$work/probe_form.txt"
start_game "$work/folders" -form intro_1 -play working
if [ -n "$window_id" ] && ask "$work/probe_form.txt" --wait-for intro_1.line --tree --describe intro_1 &&
    grep -q "^object intro_1$" "$work/probe_form.txt"; then
    check "-form: the window is shown" bash -c "sed -n '/^object intro_1$/,/^child/p' '$work/probe_form.txt' | grep -q '^visible=true'"
    check "-form: no logo sequence" bash -c "! grep -q logo_manager '$work/probe_form.txt'"
else
    fail "-form: the window did not appear"
fi
close_and_check "-form" "$work/folders"

# 5b. "-form" with a scene name holding blanks and quotes: the name reaches the game whole.
cp "$content/game_pack/scenes/intro_1.resource" "$work/folders/game_pack/scenes/odd_form.resource"
sed -i 's/name="intro_1"/name="odd \&quot;one\&quot; form"/' "$work/folders/game_pack/scenes/odd_form.resource"
write_config ""
: >"$work/probe_odd.txt"
start_game "$work/folders" -form 'odd "one" form'
if [ -n "$window_id" ] && ask "$work/probe_odd.txt" --wait-for 'odd "one" form.line' --describe 'odd "one" form' &&
    grep -qF 'object odd "one" form' "$work/probe_odd.txt"; then
    check "-form, odd name: the window is shown" \
        bash -c "sed -n '/^object odd \"one\" form$/,/^child/p' '$work/probe_odd.txt' | grep -q '^visible=true'"
else
    fail "-form, odd name: the window did not appear"
    cat "$work/probe_odd.txt"
fi
close_and_check "-form, odd name" "$work/folders"
rm "$work/folders/game_pack/scenes/odd_form.resource"

# 6. Broken input is logged and the game still starts.
broken() {  # broken HOW "expected log text" SETUP-COMMAND
    local how=$1 expected=$2 setup=$3
    rm -rf "$work/broken"
    cp -r "$content" "$work/broken"
    (cd "$work/broken" && eval "$setup")
    write_config ""
    start_game "$work/broken"
    if [ -z "$window_id" ]; then
        no_window "$how" "$work/broken"
        return
    fi
    ok "$how: the game started"
    check_logged "$work/broken" "$expected" "$how: logged \"$expected\""
    close_and_check "$how" "$work/broken"
}
# cut_half PACK: the first half of the pack file that -pack wrote for PACK, in place of its folder.
cut_half() {
    local size
    size=$(stat -c %s "$work/packer/packed/$1")
    rm -rf "$1"
    head -c $((size / 2)) "$work/packer/packed/$1" >"$1"
}
broken "broken pack" "Pack audio_pack is not an rpfe pack" \
    'rm -rf audio_pack && head -c 300 /dev/urandom >audio_pack'
broken "damaged language pack" "Pack lang_pack is damaged" 'cut_half lang_pack'
broken "damaged sound pack" "Pack audio_pack is damaged" 'cut_half audio_pack'
broken "missing config" 'Data configuration "config" is missing' 'rm game_pack/config.xml'
broken "script syntax error" "Script['main'] error:" 'printf "function on_start_game(\n  return = 1\n" >game_pack/scripts/main.lua'
# Sets the data configuration's window title to 32 MB of text.
huge_title() {
    python3 - <<'PY'
import re
path = "game_pack/config.xml"
text = open(path, encoding="utf-8").read()
open(path, "w", encoding="utf-8").write(re.sub(r'<title name="[^"]*"', '<title name="' + "T" * (32 << 20) + '"', text))
PY
}
broken "32 MB title" "Window title of 33554432 bytes cut to 1024" huge_title

# 6b. Without the main pack the game has no first screen to build: it ends at once with a failure
# code and a message on stderr and in the log naming what is missing or damaged, and leaves the
# player's profiles and saved game as they were.
make_profile "profile for the failed starts" "$work/folders"
# The bytes of every file of the player's but config.xml, and the size and time of the saved games:
# no slot may be written. (The profile index is written again, the same, by every start that selects
# the current profile.)
player_files() {
    (cd "$profiles" && find . -type f ! -name config.xml -exec md5sum {} + | sort &&
        find . -type f -name '*.slot' -printf '%p %s %T@\n' | sort)
}
no_first_screen() {  # no_first_screen HOW "text naming the fault" SETUP-COMMAND
    local how=$1 named=$2 setup=$3 before where file
    rm -rf "$work/nofirst"
    cp -r "$content" "$work/nofirst"
    (cd "$work/nofirst" && eval "$setup")
    write_config ""
    before=$(player_files)
    (cd "$work/nofirst" && exec "$VELMOR_BIN") >"$work/stdout.txt" 2>"$work/stderr.txt" &
    game_pid=$!
    wait_exit "$game_pid" 120
    check "$how: the game ends with a failure code ($exit_code)" test "$exit_code" != running -a "$exit_code" != 0
    for where in stderr log.txt; do
        file="$work/stderr.txt"
        [ "$where" = log.txt ] && file="$work/nofirst/log.txt"
        if grep -F "The game cannot build its first screen" "$file" | grep -qF "$named"; then
            ok "$how: $where says the first screen cannot be built and that $named"
        else
            fail "$how: $where does not say the first screen cannot be built and that $named"
            tail -5 "$file"
        fi
    done
    check "$how: the player's profiles and saved game are untouched" test "$(player_files)" = "$before"
    check "$how: config.xml keeps the player's settings" grep -qF '<video.window value="true"/>' "$config"
}
check "profile for the failed starts: a saved game is there" test -s "$slot"
no_first_screen "main pack cut in half" "pack game_pack is damaged" 'cut_half game_pack'
no_first_screen "main pack missing" "game_pack is missing" 'rm -rf game_pack'

# 7. A player's config.xml that asks for what no device can make, or that cannot be read: the game
# starts all the same, and leaves a config.xml that starts.
bad_settings() {  # bad_settings HOW "expected log text" CONFIG-TEXT
    local how=$1 expected=$2 text=$3
    mkdir -p "$(dirname "$config")"
    rm -f "$config.bad"
    printf '%s' "$text" >"$config"
    start_game "$work/folders"
    if [ -z "$window_id" ]; then
        no_window "$how" "$work/folders"
        return
    fi
    ok "$how: the game started"
    check_logged "$work/folders" "$expected" "$how: logged \"$expected\""
    close_window
    check "$how: exit code 0 ($exit_code)" test "$exit_code" = 0
    check "$how: config.xml written with a size" grep -qE '<video.width value="[0-9]+"/>' "$config"
}
bad_settings "impossible mode" "video size 100000 x -5 is not one a device can make" \
    '<config><video.width value="100000"/><video.height value="-5"/><video.window value="true"/></config>'
check "impossible mode: config.xml holds the default size, windowed as asked" \
    bash -c "grep -qF '<video.width value=\"1024\"/>' '$config' && grep -qF '<video.height value=\"768\"/>' '$config' &&
        grep -qF '<video.window value=\"true\"/>' '$config'"
# The config.xml written then starts again without a fallback.
bad_settings "impossible mode, next start" "Build time:" "$(cat "$config")"
check "impossible mode, next start: no fallback" bash -c "! grep -q 'not one a device can make' '$work/folders/log.txt'"
unreadable='<config><video.width value 1280/><video.window value="true"/></config>'
bad_settings "unreadable config.xml" "kept as '$config.bad'" "$unreadable"
check "unreadable config.xml: kept byte for byte as config.xml.bad" test "$(cat "$config.bad")" = "$unreadable"

finish
