#!/usr/bin/env bash
# Builds everything and runs the demo project in the player: in a window when a display
# exists, otherwise headless for five seconds of a replayed walk with a screenshot written.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
root=$(pwd)
demo=build/stage/examples/demo/demo.kvn
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/stage/kelvane-player "$demo" "$@"
fi
echo "No display found: running the demo headless."
build/stage/kelvane-player --headless --frames 150 --fixed-fps 30 \
  --replay-input examples/demo/walk.input --screenshot "$root/build/demo.png" "$demo" "$@"
echo "Screenshot: $root/build/demo.png"
