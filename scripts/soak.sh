#!/usr/bin/env bash
# Soak run (not a test): a project played headless at a fixed frame rate for many frames,
# its resident memory sampled at intervals, then its error.log checked for errors.
#   scripts/soak.sh [FRAMES, default 100000] [PROJECT.kvn, default the hello project]
#                   [SAMPLE SECONDS, default 10]
# Uses build/stage (run ./scripts/test.sh or a default build first). The engine gets an
# install directory of its own (links to the staged core, a copy of its channels, a fresh
# registry with WriteErrorLog on),
# so its error.log holds this run only. Exit status 1 when the player fails, error.log has
# error lines, or resident memory at the end exceeds the first sample after start-up by more
# than SOAK_RSS_GROWTH_KB (default 8192).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

frames=${1:-100000}
project=${2:-build/stage/examples/hello/hello.kvn}
interval=${3:-10}
growth_limit=${SOAK_RSS_GROWTH_KB:-8192}
player=build/stage/kelvane-player
[ -x "$player" ] || { echo "no $player: build the default preset first" >&2; exit 2; }

install=$(mktemp -d /tmp/kelvane-soak-XXXXXX)
trap 'rm -rf "$install"' EXIT
# A copy of the channels, so that libraries a project installs never reach the staged tree.
cp -r build/stage/channels "$install/channels"
for library in build/stage/*.so; do ln -s "$PWD/$library" "$install/"; done
mkdir "$install/3rd"
# Key paths escape their backslashes in the store's text.
printf '[Software\\\\Kelvane\\\\Player]\n"WriteErrorLog"=string:"Yes"\n' >"$install/registry"
export KELVANE_REGISTRY=$install/registry

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }

# Played from the project's folder, as scripts/demo.sh does (textures are found from there).
start=$SECONDS
player=$PWD/$player
(cd "$(dirname "$project")" &&
  exec "$player" --headless --fixed-fps 60 --frames "$frames" --install-dir "$install" \
    "$(basename "$project")") >"$install/player.out" 2>&1 &
pid=$!
echo "soak: $frames frames of $project, pid $pid, samples every $interval s"
printf '%8s %10s\n' seconds rss_kb
samples=()
while kill -0 "$pid" 2>/dev/null; do
  value=$(rss "$pid")
  [ -n "$value" ] && { samples+=("$value"); printf '%8d %10d\n' $((SECONDS - start)) "$value"; }
  sleep "$interval"
done
wait "$pid"
status=$?
elapsed=$((SECONDS - start))

failed=0
echo "player exit status $status after $elapsed s ($((frames / (elapsed > 0 ? elapsed : 1))) frames/s)"
((status == 0)) || { failed=1; tail -5 "$install/player.out"; }
if ((${#samples[@]} >= 2)); then
  first=${samples[0]}
  # The first sample is taken right after start; the second, with the project loaded, is the base.
  base=${samples[1]}
  last=${samples[-1]}
  max=$(printf '%s\n' "${samples[@]}" | sort -n | tail -1)
  echo "rss kB: first $first, base $base, last $last, max $max, growth $((last - base))"
  ((last - base <= growth_limit)) || { echo "resident memory grew by more than $growth_limit kB"; failed=1; }
else
  echo "too few samples for a memory trend (run more frames or a shorter interval)"
fi
if ! grep -q '"WriteErrorLog"=string:"Yes"' "$install/registry" || [ -e "$install/registry.corrupt" ]; then
  echo "the error log was not on: the registry store was not read as written"
  failed=1
fi
log=$install/error.log
lines=0
[ -f "$log" ] && lines=$(wc -l <"$log")
# The count of loaded libraries is written as an error line at every shutdown.
errors=$(grep ' Error: ' "$log" 2>/dev/null | grep -vc ' Error: Libraries loaded :' || true)
echo "error.log: ${lines} lines, ${errors:-0} error lines"
if [ "${errors:-0}" -gt 0 ]; then
  grep ' Error: ' "$log" | grep -v ' Error: Libraries loaded :' | cut -d' ' -f3- | sort | uniq -c |
    sort -rn | head -10
  failed=1
fi
exit "$failed"
