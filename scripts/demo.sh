#!/usr/bin/env bash
# Builds everything and runs the hello project in the player: in a window when a display
# exists, otherwise headless for three seconds of animation with a screenshot written.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
project=build/stage/examples/hello/hello.kvn
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/stage/kelvane-player "$project" "$@"
fi
echo "No display found: running the hello project headless."
./build/stage/kelvane-player --headless --frames 90 --fixed-fps 30 \
  --screenshot build/hello.png "$project" "$@"
echo "Screenshot: $(pwd)/build/hello.png"
