#!/usr/bin/env bash
# Builds the game and runs it on the sample content in content/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target velmor
cd "$root/content"
exec "$root/build/velmor" "$@"
