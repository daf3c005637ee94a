#!/usr/bin/env bash
# Builds everything and runs the demo project in the player: in a window when a display
# exists, otherwise headless for five seconds of a replayed walk with a screenshot written.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
root=$(pwd)
demo=build/stage/examples/demo
# The demo names its texture relative to its own folder.
cd "$demo"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ../../kelvane-player demo.kvn "$@"
fi
echo "No display found: running the demo headless."
../../kelvane-player --headless --frames 150 --fixed-fps 30 \
  --replay-input "$root/examples/demo/walk.input" --screenshot "$root/build/demo.png" demo.kvn "$@"
echo "Screenshot: $root/build/demo.png"
