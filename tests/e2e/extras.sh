#!/usr/bin/env bash
# The extras rooms as a player meets them: "-script extras_demo" goes back to the main menu, whose
# Extras button opens the hub; each of its rooms opens and its Back brings the hub again. After
# completion the main menu takes the player into the bonus room once. In the bonus room the wallpapers scroll and
# "Install" puts the picture, as a BMP file, into the game's folder of the player's Pictures (the
# desktop command is skipped here, and the box says the picture was only saved, and where); a
# papercraft model lands in the game's folder of Documents and is handed to the desktop's opener (a
# fake xdg-open first in PATH that records its argument); a soundtrack piece plays and its bar moves.
# A player's own files of the same names stay untouched.
set -u

source "$(dirname "$0")/lib/common.bash"
run_under_xvfb "$@"
make_work
windowed_config

# The player's home with XDG user folders, no desktop that sets backgrounds, and the recording opener.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
unset XDG_CURRENT_DESKTOP
mkdir -p "$HOME/Pictures" "$HOME/Documents" "$XDG_CONFIG_HOME" "$work/bin"
printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_PICTURES_DIR="$HOME/Pictures"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
echo "the player's own picture" >"$HOME/Pictures/calavera_2.bmp"
echo "the player's own book" >"$HOME/Documents/book.pdf"
games_pictures="$HOME/Pictures/Velmor"
games_documents="$HOME/Documents/Velmor"

# differ NAME1 NAME2 X Y: the two screenshots differ at the design point.
differ() { [ "$(shot_pixel "$1" "$3" "$4")" != "$(shot_pixel "$2" "$3" "$4")" ]; }

# differ_anywhere NAME1 NAME2: the two screenshots are not the same picture.
differ_anywhere() { ! cmp -s "$work/$1.png" "$work/$2.png"; }

# end_cleanly HOW LOG: nothing missing in LOG, Alt+F4 closes the game, which ends with code 0. Until
# the main menu has its window class, its holder says so when the game returns to it; nothing else
# may be missing.
end_cleanly() {
    check "$1: log names no missing resource or creator" \
        bash -c "! grep -iE 'missing|unable|not found|cannot' '$2' | grep -v \"window 'main_menu' is missing\" | grep -q ."
    close_window
    check "$1: exit code 0" test "$exit_code" = 0
}

# Design points (origin top left).
hub_skulls_at="512 288"
hub_achievements_at="512 388"
hub_room_at="512 488"
hub_back_at="512 573"
room_wallpapers_at="330 268"
room_soundtrack_at="694 268"
room_papercraft_at="330 408"
room_extra_game_at="694 408"
room_back_at="512 618"
menu_extras_at="512 483"
wall_right_at="914 348"
wall_install_at="512 658"
wall_back_at="870 708"
wall_picture_at="512 348"
paper_book_at="340 368"
paper_back_at="512 658"
music_first_at="512 188"
music_back_at="512 678"
box_ok_at="512 478"
achievements_back_at="824 678"
skulls_back_at="824 678"

play_extras() {
    local how=$1 folder=$2
    local log="$folder/log.txt"
    rm -rf "$games_pictures" "$games_documents" "$work/opened.txt"
    # Each half starts with a fresh player: the other half's run has completed the game.
    rm -rf "$profiles"
    windowed_config
    start_game "$folder" -script extras_demo
    game_started "$how" "$log" || return
    logged "$log" "debug: extras" "$how: the game goes back to the main menu"
    logged "$log" "Main menu: greeting" "$how: the main menu shows"
    game_sleep 1
    click_design $menu_extras_at
    wait_shown menu_extra || fail "$how: the hub never finished its show"
    # The pointer leaves the bonus room's button, which it would light up in the reference shot.
    xdotool mousemove --window "$window_id" 5 5 2>/dev/null
    game_sleep 0.5
    shot "hub_$how"
    check "$how: the hub fills the window" [ "$(shot_colours "hub_$how")" -ge 3 ]

    # The bonus room and back.
    click_design $hub_room_at
    wait_shown extra_room || fail "$how: the bonus room never finished its show"
    game_frames 2
    shot "room_$how"
    check "$how: the bonus room covers the hub" differ "hub_$how" "room_$how" 512 268

    # Wallpapers: one step right, then install wallpaper 2.
    click_design $room_wallpapers_at
    game_sleep 1
    shot "wallpaper_1_$how"
    click_design $wall_right_at
    game_sleep 1.5
    shot "wallpaper_2_$how"
    check "$how: the arrow scrolls to the next wallpaper" differ "wallpaper_1_$how" "wallpaper_2_$how" $wall_picture_at
    click_design $wall_install_at
    logged "$log" "Wallpaper saved as '$games_pictures/calavera_2.bmp'" "$how: the wallpaper is installed"
    check "$how: the wallpaper is a BMP file" [ "$(head -c 2 "$games_pictures/calavera_2.bmp" 2>/dev/null)" = "BM" ]
    check "$how: the player's own calavera_2.bmp is untouched" grep -q "the player's own picture" "$HOME/Pictures/calavera_2.bmp"
    game_sleep 1
    shot "wallpaper_box_$how"
    # No desktop command here: the box says that the picture was only saved, and where.
    logged "$log" "Wallpaper box: wallpaper_saved_title with '$games_pictures/'" "$how: the box tells where it was saved"
    click_design $box_ok_at
    game_sleep 0.8
    click_design $wall_back_at
    game_sleep 1

    # Papercraft: the book goes into Documents and is opened.
    click_design $room_papercraft_at
    game_sleep 1
    shot "papercraft_$how"
    click_design $paper_book_at
    if wait_text "$work/opened.txt" "$games_documents/book.pdf" 20; then
        ok "$how: the book is opened from the documents folder"
    else
        fail "$how: the book is opened from the documents folder"
    fi
    check "$how: the book is a PDF" [ "$(head -c 5 "$games_documents/book.pdf" 2>/dev/null)" = "%PDF-" ]
    check "$how: the player's own book.pdf is untouched" grep -q "the player's own book" "$HOME/Documents/book.pdf"
    game_sleep 1
    click_design $box_ok_at
    game_sleep 0.8
    click_design $paper_back_at
    game_sleep 1

    # Soundtrack: the first piece plays and its bar moves.
    click_design $room_soundtrack_at
    game_sleep 1
    click_design $music_first_at
    game_sleep 1
    shot "music_a_$how"
    game_sleep 2.5
    shot "music_b_$how"
    check "$how: the piece's bar moves" differ_anywhere "music_a_$how" "music_b_$how"
    click_design $music_back_at
    game_sleep 1

    # The extra game waits for the completed game: a box says so.
    local boxes
    boxes=$(grep -c "Message box: window_ok shown" "$log")
    click_design $room_extra_game_at
    wait_until 30 count_above "$log" "Message box: window_ok shown" "$boxes"
    check "$how: before completion the extra game shows a box" \
        [ "$(grep -c "Message box: window_ok shown" "$log")" -gt "$boxes" ]
    check "$how: before completion no extra game starts" bash -c "! grep -q 'the extra game begins' '$log'"
    click_design $box_ok_at
    game_sleep 0.8
    click_design $room_back_at
    wait_until 60 window_hidden extra_room || fail "$how: the bonus room never left"
    game_frames 2
    shot "hub_again_$how"
    check "$how: the bonus room's Back brings the hub again" [ "$(shot_pixel "hub_again_$how" $hub_room_at)" = "$(shot_pixel "hub_$how" $hub_room_at)" ]

    # The achievements screen and the skulls room, each and back.
    click_design $hub_achievements_at
    game_sleep 1
    shot "achievements_$how"
    check "$how: the achievements screen opens" differ "hub_$how" "achievements_$how" 512 100
    click_design $achievements_back_at
    game_sleep 1
    click_design $hub_skulls_at
    game_sleep 1
    shot "skulls_$how"
    check "$how: the skulls room opens" differ "hub_$how" "skulls_$how" 512 100
    click_design $skulls_back_at
    wait_until 60 window_hidden skulls_room || fail "$how: the skulls room never left"
    game_frames 2
    shot "hub_last_$how"
    check "$how: back in the hub" [ "$(shot_pixel "hub_last_$how" $hub_room_at)" = "$(shot_pixel "hub_$how" $hub_room_at)" ]

    # Leaving the hub returns to the main menu.
    click_design $hub_back_at
    logged "$log" "Game: back to the main menu" "$how: the hub's Back returns to the main menu"
    end_cleanly "$how" "$log"

    # After completion the bonus room opens at once and its extra game starts a fresh run.
    start_game "$folder" -script extras_complete_demo
    game_started "$how" "$log" || return
    logged "$log" "debug: extras after completion" "$how: the game goes back to the main menu"
    wait_shown extra_room || fail "$how: the bonus room never finished its show"
    # shellcheck disable=SC2086
    if click_until_logged $room_extra_game_at "main: the extra game begins"; then
        ok "$how: the extra game begins"
    else
        fail "$how: the extra game begins"
    fi
    logged "$log" "main: a game starts" "$how: the extra run starts the game"
    end_cleanly "$how" "$log"
}

play_from_folders_and_packs play_extras
