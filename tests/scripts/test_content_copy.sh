#!/usr/bin/env bash
# The build's content folder after changes to content/ in a scratch copy of the repository: a file
# renamed with git mv (which keeps its time), one added or rewritten with an old time, a file and a
# whole folder deleted. After each build the folder holds exactly the committed content beside the
# assets the tools made, and a file that did not change is not written again (same inode, same time),
# since games and scripts may be reading it while the build runs.
source "$(dirname "$0")/lib/script-test.sh"
export LC_ALL=C

# The repository as it stands (committed or not), without build folders, as a repository of its own.
repo="$scratch/repo"
build="$scratch/build"
mkdir -p "$repo"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - 2>/dev/null) |
  tar -xf - -C "$repo" || { echo "FAIL: cannot copy the repository"; exit 1; }
git_() { git -C "$repo" -c user.name=test -c user.email=test@example.invalid "$@"; }
git_ init -q && git_ add -A && git_ commit -qm start || { echo "FAIL: cannot make the scratch repository"; exit 1; }

# Only what the content needs: the generators, not the game's tests or benchmarks; niced, as CI runs
# this beside games whose answers the tests wait for.
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
build_content() {
  if ! nice -n 10 cmake --build "$build" --target velmor_content -j 2 >"$scratch/build.log" 2>&1; then
    echo "FAIL: the content build failed:"
    tail -20 "$scratch/build.log"
    exit 1
  fi
}
if ! nice -n 10 cmake -S "$repo" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DVELMOR_TESTS=OFF -DVELMOR_E2E=OFF -DVELMOR_BENCH=OFF >"$scratch/configure.log" 2>&1; then
  echo "FAIL: configuring the scratch copy failed:"
  tail -20 "$scratch/configure.log"
  exit 1
fi
build_content

# Path, inode and time of each file of a folder, one a line.
files_of() { (cd "$1" && find . -type f -printf '%P\n' | sort); }
stats_of() { (cd "$1" && find . -type f -printf '%P %i %T@\n' | sort); }
out="$build/content"
# The tools' assets: what the build put there that content/ does not hold.
comm -13 <(files_of "$repo/content") <(files_of "$out") >"$scratch/generated"
[ -s "$scratch/generated" ] || fail "the build made no assets beside the committed content"

# The folder holds the committed files with their bytes and the tools' assets, and nothing else.
check_contents() {
  local when=$1 name
  files_of "$repo/content" >"$scratch/committed"
  sort -u "$scratch/committed" "$scratch/generated" >"$scratch/expected"
  while read -r name; do
    fail "$when: build/content lacks $name"
  done < <(comm -23 "$scratch/expected" <(files_of "$out"))
  while read -r name; do
    fail "$when: build/content holds $name, which is neither committed nor made"
  done < <(comm -13 "$scratch/expected" <(files_of "$out"))
  while read -r name; do
    [ ! -f "$out/$name" ] || cmp -s "$repo/content/$name" "$out/$name" ||
      fail "$when: build/content/$name differs from the committed file"
  done <"$scratch/committed"
}
check_contents "first build"
stats_of "$out" >"$scratch/before"

# The changes, each a command run in the scratch copy's content/.
old='2001-02-03 04:05'
changes=(
  'mkdir game_pack/tuning && git mv game_pack/minigames.ini game_pack/tuning/'  # a rename keeps the time
  'cp -p splash/splash_1024x768.png splash/copy.png && touch -d "$old" splash/copy.png'
  'echo "<!-- changed -->" >>game_pack/config.xml && touch -d "$old" game_pack/config.xml'
  'git rm -q audio_pack/button.wav'
  'git rm -rq lang_pack.deu'
)
for command in "${changes[@]}"; do
  (cd "$repo/content" && eval "$command") || fail "cannot change the scratch copy: $command"
done
git_ add -A && git_ commit -qm changes
git_ diff --no-renames --name-only HEAD~1 -- content | sed 's|^content/||' | sort >"$scratch/changed"
build_content
check_contents "after the changes"
[ ! -e "$out/lang_pack.deu" ] || fail "the deleted folder lang_pack.deu is still a folder in build/content"

# Every file the changes did not touch, generated ones included, is the one that was there.
stats_of "$out" >"$scratch/after"
while read -r name _; do
  grep -qxF "$name" "$scratch/changed" || fail "build/content/$name was written again though it did not change"
done < <(comm -23 "$scratch/before" "$scratch/after")

# A build with nothing changed writes nothing.
build_content
diff <(stats_of "$out") "$scratch/after" >"$scratch/rewritten" ||
  fail "a build with nothing changed wrote build/content again: $(head -4 "$scratch/rewritten")"

finish
