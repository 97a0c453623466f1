#!/usr/bin/env bash
# The layering check on small made-up source trees: which includes it accepts and which it reports.
source "$(dirname "$0")/lib/script-test.sh"
check="$root/scripts/check-layers.sh"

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
      fail "$file with '$line' was rejected: $output"
    fi
  elif [ $status -eq 0 ] || ! grep -qF -- "$expected" <<<"$output"; then
    fail "$file with '$line': expected a report containing '$expected', got (status $status): $output"
  fi
done

# The repository's own tree passes.
if ! output=$(bash "$check" 2>&1); then
  fail "the repository's src/ breaks the layering: $output"
fi

finish "every case behaves"
