#!/usr/bin/env bash
# Builds and runs every benchmark of bench/ and prints each figure beside its reference and
# their ratio. Arguments go to every benchmark (for example --benchmark_filter=Load).
# BENCH_TARGETS limits the run to some benchmarks (default: all that the build offers).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
[ -f "$build/build.ninja" ] || cmake --preset default -S "$root" >/dev/null
all="core_bench d3d8_bench collision_bench"
targets="${BENCH_TARGETS:-$all}"
available=""
for t in $targets; do
  if ninja -C "$build" -t query "$t" >/dev/null 2>&1; then available="$available $t"; fi
done
[ -n "$available" ] || { echo "bench.sh: no benchmark target in $build" >&2; exit 1; }
nice cmake --build "$build" -j2 --target $available

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for t in $available; do
  exe="$(find "$build/bench" -maxdepth 2 -type f -name "$t" -perm -u+x | head -1)"
  [ -n "$exe" ] || continue
  echo "== $t"
  # The JSON report carries every counter; the table puts each figure beside its reference.
  json="$(mktemp)"
  "$exe" --benchmark_out="$json" --benchmark_out_format=json "$@" >/dev/null
  python3 - "$json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
rows = []
for b in data["benchmarks"]:
    if b.get("error_occurred"):
        rows.append((b["name"], "error: " + b.get("error_message", ""), "", ""))
        continue
    if "MB_s" in b:
        rows.append((b["name"], "%.1f MB/s" % b["MB_s"], "%.1f MB/s" % b["ref_MB_s"],
                     "%.2fx" % b["x_ref"]))
    elif "ns_per" in b:
        rows.append((b["name"], "%.1f ns" % b["ns_per"], "%.1f ns" % b["ref_ns"],
                     "%.2fx" % b["x_ref"]))
    else:
        unit = b.get("time_unit", "ns")
        rows.append((b["name"], "%.1f %s" % (b["real_time"], unit), "", ""))
width = max([len(r[0]) for r in rows] + [9])
print("%-*s  %14s  %14s  %8s" % (width, "benchmark", "figure", "reference", "ratio"))
for r in rows:
    print("%-*s  %14s  %14s  %8s" % (width, r[0], r[1], r[2], r[3]))
PY
  rm -f "$json"
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
