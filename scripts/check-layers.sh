#!/usr/bin/env bash
# Layering check: fails when a source under src/ includes the header of a layer above its own (or of a
# peer on the same level). The order is the one docs/ARCHITECTURE.md describes.
# Usage: check-layers.sh [SOURCE_FOLDER]   (default: the repository's src/)
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}

# Level of each layer, lowest first; a layer may include its own headers and those of lower levels.
declare -A level=(
  [platform]=0
  [core]=1
  [app]=2
  [graphics]=3 [sound]=3
  [scene]=4
  [screens]=5 [game]=5 [minigames]=5
  [main]=6
)
# Folders of one group form a single layer and may include one another: the game opens its screens
# and minigames, and they read and change the game.
declare -A group=(
  [screens]=play [game]=play [minigames]=play
)

failures=0
report() {
  echo "check-layers: $*" >&2
  failures=$((failures + 1))
}

layer_of() {  # layer of a path relative to src/: its first folder, or "main" for the files beside them
  case "$1" in
    */*) echo "${1%%/*}" ;;
    *) echo main ;;
  esac
}

cd "$src"
while IFS= read -r -d '' file; do
  rel=${file#./}
  from=$(layer_of "$rel")
  if [ -z "${level[$from]+set}" ]; then
    report "src/$rel: the folder '$from' has no place in the layer order (add it to scripts/check-layers.sh and docs/ARCHITECTURE.md)"
    continue
  fi
  # Every quoted include that names a layer folder: "layer/Header.h".
  while IFS=: read -r line target; do
    to=${target%%/*}
    [ -n "${level[$to]+set}" ] || continue  # not a layer header (a system or third-party one)
    [ "$to" = "$from" ] && continue
    [ -n "${group[$from]+set}" ] && [ "${group[$to]-}" = "${group[$from]}" ] && continue
    if [ "${level[$to]}" -ge "${level[$from]}" ]; then
      report "src/$rel:$line: the $from layer includes \"$target\" from the $to layer, which is not below it"
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$rel" \
             | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print0 | sort -z)

if [ "$failures" -ne 0 ]; then
  echo "check-layers: $failures problem(s); a lower layer may reach a higher one only through a hook the higher one installs" >&2
  exit 1
fi
echo "check-layers: every include in src/ points to its own layer or a lower one"
