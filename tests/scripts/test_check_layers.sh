#!/usr/bin/env bash
# The layering check on small made-up source trees: which includes it accepts and which it reports.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# file under src/ | line added to it | expected result (ok, or the text the report must contain)
cases=(
  'core/cLog.cpp|#include "platform/PlatformLog.h"|ok'
  'game/cGame.cpp|#include "sound/cSnd.h"|ok'
  'main.cpp|#include "game/GameMain.h"|ok'
  'scene/cNode.h|#include <vector>|ok'
  'graphics/cText.cpp|// #include "scene/cGameScene.h" is what we avoid|ok'
  'graphics/cText.cpp|const char* k = "#include \"game/cGame.h\"";|ok'
  'core/cLog.cpp|#include "app/cConfig.h"|src/core/cLog.cpp:2: the core layer includes "app/cConfig.h" from the app layer'
  'platform/PlatformLog.h|  #  include "core/cLog.h"  // indented|src/platform/PlatformLog.h:2: the platform layer includes "core/cLog.h"'
  'graphics/cModel.h|#include "sound/cSnd.h"|the graphics layer includes "sound/cSnd.h" from the sound layer'
  'sound/cSnd.cpp|#include "graphics/cDirectGraphics.h"|the sound layer includes "graphics/cDirectGraphics.h"'
  'screens/cMenu.cpp|#include "game/cGame.h"|ok'
  'minigames/cPuzzle.cpp|#include "screens/cMenu.h"|ok'
  'game/cGame.cpp|#include "platform/Gl.h"|ok'
  'scene/cButton.cpp|#include "minigames/cPuzzle.h"|the scene layer includes "minigames/cPuzzle.h"'
  'app/cConfig.h|#include "main.h"|ok'
  'extras/cPuzzle.cpp|#include "core/cLog.h"|src/extras/cPuzzle.cpp: the folder '"'"'extras'"'"' has no place in the layer order'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  src="$scratch/src"
  rm -rf "$src"
  mkdir -p "$src/$(dirname "$file")" "$src/core"
  printf '// header line\n%s\n' "$line" >"$src/$file"
  printf '#include "core/Types.h"\n' >"$src/core/Types.cpp"  # a clean neighbour
  output=$(bash "$check" "$src" 2>&1)
  status=$?
  if [ "$expected" = ok ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL: $file with '$line' was rejected: $output"
      failures=$((failures + 1))
    fi
  elif [ $status -eq 0 ] || ! grep -qF -- "$expected" <<<"$output"; then
    echo "FAIL: $file with '$line': expected a report containing '$expected', got (status $status): $output"
    failures=$((failures + 1))
  fi
done

# The repository's own tree passes.
if ! output=$(bash "$check" 2>&1); then
  echo "FAIL: the repository's src/ breaks the layering: $output"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "every case behaves"
exit $((failures > 0))
