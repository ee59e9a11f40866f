#!/usr/bin/env bash
# Start-up of the console and the card tool against a floor, as a user sees it.
#
# On a virtual display of its own (Xvfb) it starts, in turns, the floor (a bare
# Qt window with one Chinese label, bench/startup/floor_window.cpp), dovra and
# tagrel, each program from a portable folder of its own (a copy of build/bin
# with Info.ini "[Option] COM=0": the console opens no port, the card tool
# searches its ports as at every start). For each start the probe
# (bench/startup/startup_probe.cpp) takes the time from exec until the first
# top-level window is mapped, the processor time used until then (steadier
# than the clock on a busy machine) and, 1 s later, the resident memory and the
# number of shared objects loaded. The first round warms the caches and is
# dropped; the medians of the other rounds are printed, with each program's
# times as multiples of the floor's.
#
#   bench/startup.sh [RUNS]      RUNS measured rounds, 7 unless given
#   BUILD_DIR=other bench/startup.sh
#   BIN_DIR=/some/copy/of/bin bench/startup.sh   programs from another folder
#                                                (e.g. a copy kept from before a change)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${1:-7}

if [ -z "${STARTUP_BENCH_DISPLAY:-}" ]; then
  export STARTUP_BENCH_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

targets=(floor_window startup_probe)
[ -n "${BIN_DIR:-}" ] || targets+=(dovra tagrel)
cmake --build "$BUILD_DIR" --target "${targets[@]}" >/dev/null
build=$(cd "$BUILD_DIR" && pwd)
bin=$(cd "${BIN_DIR:-$build/bin}" && pwd)
probe="$build/bench/startup_probe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each program in a portable folder of its own.
for program in dovra tagrel; do
  mkdir "$work/$program"
  cp -a "$bin/." "$work/$program/"
  printf '[Option]\r\nCOM=0\r\n' >"$work/$program/Info.ini"
done
declare -A command=(
  [floor]="$build/bench/floor_window"
  [dovra]="$work/dovra/dovra"
  [tagrel]="$work/tagrel/tagrel"
)
programs=(floor dovra tagrel)
unset QT_QPA_PLATFORM

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 0; round <= RUNS; round++)); do
  for name in "${programs[@]}"; do
    line=$("$probe" -- "${command[$name]}" 2>/dev/null) || {
      echo "$name: $line" >&2
      exit 1
    }
    [ "$round" -eq 0 ] || echo "$line" >>"$work/$name.runs"
  done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

floor_time=$(cut -d' ' -f1 "$work/floor.runs" | median)
printf '%-8s %10s %8s %9s %15s %9s %8s\n' program "start (s)" "× floor" "RSS (MB)" "shared objects" "CPU (ms)" "× floor"
floor_cpu=$(cut -d' ' -f4 "$work/floor.runs" | median)
for name in "${programs[@]}"; do
  time=$(cut -d' ' -f1 "$work/$name.runs" | median)
  rss=$(cut -d' ' -f2 "$work/$name.runs" | median)
  libs=$(cut -d' ' -f3 "$work/$name.runs" | median)
  cpu=$(cut -d' ' -f4 "$work/$name.runs" | median)
  awk -v n="$name" -v t="$time" -v f="$floor_time" -v r="$rss" -v l="$libs" -v c="$cpu" -v fc="$floor_cpu" \
    'BEGIN { printf "%-8s %10.3f %8.2f %9.1f %15d %9.0f %8.2f\n", n, t, t / f, r * 1.024 / 1000, l, c, c / fc }'
done
echo "($RUNS rounds, the first of $((RUNS + 1)) dropped; medians; RSS 1 s after the first window, 1 MB = 10^6 bytes)"
