#!/usr/bin/env bash
# Cold start of the desktop program to its first shown window, on a virtual X display:
#   bench/window/coldstart.sh build/app/quorvane [RUNS]
# Prints each run's wall time and the median, in milliseconds. Needs Xvfb and xdotool
# (scripts/setup installs them).
set -euo pipefail
program=$(realpath "$1")
runs=${2:-20}
here=$(dirname "$(realpath "$0")")

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$program" "$runs"
fi

"$here/first-window.sh" "$program"  # warm-up: the file cache, as after any earlier start
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$here/first-window.sh" "$program"
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
  printf "runs %d  min %.1f ms  median %.1f ms  max %.1f ms\n", NR, t[1] / 1000,
         (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) / 1000, t[NR] / 1000 }'
