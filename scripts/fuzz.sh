#!/usr/bin/env bash
# Runs every libFuzzer target of the `fuzz` preset for a given time each, from its seeds
# and a corpus kept in build-fuzz, and prints executions and findings per target.
#   scripts/fuzz.sh [SECONDS per target, default 60] [TARGET...]
# Crashing inputs are written to build-fuzz/fuzz-findings/<target>/; a found one belongs in
# tests/fuzz/seeds/<target>/ (and a regression test) once fixed. Exit status 1 when any
# target found something. The targets that start an engine use /tmp/kelvane-fuzz-<name> as
# its install directory, so one target runs once at a time (not beside its CTest short run).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-60}
shift || true
all=(tagged_block_fuzz channel_list_fuzz project_file_fuzz file_translator_fuzz
     registry_store_fuzz scene_tool_fuzz replay_input_fuzz png_texture_fuzz
     group_file_fuzz staged_group_fuzz)
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")

if [ ! -f build-fuzz/build.ninja ]; then
  cmake --preset fuzz >/dev/null || exit 2
fi
cmake --build build-fuzz --target "${targets[@]}" || exit 2

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
found=0
printf '%-22s %12s %10s %8s  %s\n' target executions exec/s corpus findings
for target in "${targets[@]}"; do
  binary=build-fuzz/tests/fuzz/$target
  corpus=build-fuzz/tests/fuzz/$target-corpus
  findings=build-fuzz/fuzz-findings/$target
  log=build-fuzz/fuzz-findings/$target.log
  mkdir -p "$corpus" "$findings"
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$findings/" "$corpus" "tests/fuzz/seeds/$target" >"$log" 2>&1
  status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  units=$(find "$corpus" -type f | wc -l)
  crashes=$(find "$findings" -type f | wc -l)
  summary="none"
  if ((status != 0 || crashes > 0)); then
    found=1
    summary="$crashes file(s) in $findings (exit $status; $(grep -m1 -o 'ERROR: [A-Za-z]*: [a-z-]*\|deadly signal\|Timeout\|out-of-memory' "$log" || echo see "$log"))"
  fi
  printf '%-22s %12s %10s %8s  %s\n' "$target" "${runs:-?}" "${speed:-?}" "$units" "$summary"
done
exit "$found"
