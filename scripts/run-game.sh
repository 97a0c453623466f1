#!/usr/bin/env bash
# Builds the game and its sample content and runs it there (<build>/content: content/ plus the fonts
# and graphics scenes the build makes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target velmor velmor_content
cd "$root/build/content"
exec "$root/build/velmor" "$@"
