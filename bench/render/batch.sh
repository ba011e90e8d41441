#!/usr/bin/env bash
# A batch of pictures: N formulas of a collection file drawn to PNG by one quorvane-render
# process, against N separate gnuplot runs drawing the same formulas (isosamples 40, with
# lines, 457 x 455); beside them N separate renderer runs, for the single-picture time.
#
#   bench/render/batch.sh [BUILD_FOLDER] [N] [RUNS]
#
# The renderer's batch runs RUNS times (default 3, median), in one thread (jobs.sh measures
# it on several cores); the N separate runs of each program run once. The formulas come from make_batch: eight shapes, coefficients changing.
set -euo pipefail

build=${1:-build}
count=${2:-1000}
runs=${3:-3}
render=$build/app/quorvane-render
make_batch=$build/bench/render/make_batch
command -v gnuplot >/dev/null || { echo "batch.sh: gnuplot is not installed (scripts/setup)" >&2; exit 1; }
[ -x "$render" ] && [ -x "$make_batch" ] || { echo "batch.sh: build $render and $make_batch first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_batch" "$count" "$work/set"

now_us() { echo "${EPOCHREALTIME/./}"; }
median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print int((v[m] + v[m + 1]) / 2) }'; }
per_picture() { awk -v t="$1" -v n="$count" 'BEGIN { printf "%.2f ms", t / n / 1000 }'; }

: >"$work/batch.txt"
for ((r = 0; r < runs; r++)); do
    rm -rf "$work/out"
    start=$(now_us)
    "$render" --collection "$work/set.functions" --res 40 --quiet --jobs 1 -o "$work/out/" >/dev/null || true
    echo $(($(now_us) - start)) >>"$work/batch.txt"
done
written=$(find "$work/out" -name '*.png' | wc -l)
batch=$(median <"$work/batch.txt")

start=$(now_us)
while IFS= read -r formula; do
    "$render" "$formula" --res 40 --quiet -o "$work/single.png" >/dev/null 2>&1 || true
done <"$work/set-quorvane.txt"
single=$(($(now_us) - start))

start=$(now_us)
while IFS= read -r formula; do
    gnuplot -e "set term png size 457,455; set output '$work/gnuplot.png'; set isosamples 40; splot $formula with lines" \
        >/dev/null 2>&1 || true
done <"$work/set-gnuplot.txt"
gnuplot=$(($(now_us) - start))

echo "$count formulas, $written pictures written by the batch"
printf '| how | time per picture |\n|---|---:|\n'
printf '| quorvane-render --collection, one process (median of %s) | %s |\n' "$runs" "$(per_picture "$batch")"
printf '| quorvane-render, one process per picture | %s |\n' "$(per_picture "$single")"
printf '| gnuplot, one process per picture | %s |\n' "$(per_picture "$gnuplot")"
awk -v b="$batch" -v g="$gnuplot" 'BEGIN { printf "gnuplot / batch: %.1f x (target: at least 20)\n", g / b }'
