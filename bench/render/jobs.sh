#!/usr/bin/env bash
# A batch drawn in threads: N formulas of a collection file drawn to PNG by one
# quorvane-render process with --jobs J on J cores, against --jobs 1 on one core, in the same
# run, for J = 2, 4 and every core the machine has (taskset gives the process its cores).
#
#   bench/render/jobs.sh [BUILD_FOLDER] [N] [RUNS]
#
# Each pair (--jobs 1, then --jobs J) runs RUNS times (default 5), alternating; the medians
# give the speed-up, which should be at least 0.75 x J. Beside them, what the machine itself
# allows: J separate --jobs 1 processes, each on a core of its own with N / J of the formulas
# into a folder of its own. The formulas come from make_batch.
set -euo pipefail

build=${1:-build}
count=${2:-1000}
runs=${3:-5}
render=$build/app/quorvane-render
make_batch=$build/bench/render/make_batch
command -v taskset >/dev/null || { echo "jobs.sh: taskset is not installed (util-linux)" >&2; exit 1; }
[ -x "$render" ] && [ -x "$make_batch" ] || { echo "jobs.sh: build $render and $make_batch first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_batch" "$count" "$work/set"

# The cores this shell may run on, in order.
mapfile -t cores < <(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ if (NF == 2) for (c = $1; c <= $2; c++) print c; else print $1 }')
all=${#cores[@]}
first() { local IFS=,; echo "${cores[*]:0:$1}"; }

now_us() { echo "${EPOCHREALTIME/./}"; }
median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print int((v[m] + v[m + 1]) / 2) }'; }

# Microseconds of one batch with --jobs $1 on the first $1 cores.
batch() {
    rm -rf "$work/out"
    local start
    start=$(now_us)
    taskset -c "$(first "$1")" "$render" --collection "$work/set.functions" --res 40 --quiet --jobs "$1" \
        -o "$work/out/" >/dev/null || true
    echo $(($(now_us) - start))
}

# Microseconds of J separate --jobs 1 processes, one a core, each with N / J formulas.
separate() {
    local start c
    "$make_batch" $(((count + $1 - 1) / $1)) "$work/part" >/dev/null
    rm -rf "$work"/part-out-*
    start=$(now_us)
    for ((c = 0; c < $1; c++)); do
        taskset -c "${cores[c]}" "$render" --collection "$work/part.functions" --res 40 --quiet --jobs 1 \
            -o "$work/part-out-$c/" >/dev/null &
    done
    wait
    echo $(($(now_us) - start))
}

echo "$count formulas (40 x 40, 457 x 455 PNG), $all cores, medians of $runs alternating pairs"
printf '| cores and threads | --jobs 1, one core | --jobs J, J cores | speed-up | target (0.75 x J) | per picture | J processes, one a core | their speed-up |\n'
printf '|---:|---:|---:|---:|---:|---:|---:|---:|\n'
for jobs in 2 4 "$all"; do
    [ "$jobs" -le "$all" ] || continue
    : >"$work/one.txt"
    : >"$work/many.txt"
    : >"$work/separate.txt"
    for ((r = 0; r < runs; r++)); do
        batch 1 >>"$work/one.txt"
        batch "$jobs" >>"$work/many.txt"
        separate "$jobs" >>"$work/separate.txt"
    done
    [ "$(find "$work/out" -name '*.png' | wc -l)" -eq "$count" ] || { echo "jobs.sh: pictures missing" >&2; exit 1; }
    one=$(median <"$work/one.txt")
    many=$(median <"$work/many.txt")
    apart=$(median <"$work/separate.txt")
    awk -v j="$jobs" -v o="$one" -v m="$many" -v s="$apart" -v n="$count" 'BEGIN {
        printf "| %d | %.0f ms | %.0f ms | %.2f x | %.2f x | %.3f ms | %.0f ms | %.2f x |\n",
            j, o / 1000, m / 1000, o / m, 0.75 * j, m / n / 1000, s / 1000, o / s }'
done
