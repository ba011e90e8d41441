#!/usr/bin/env bash
# Whole-process wall time of quorvane-render against gnuplot drawing the same 40 x 40
# wireframe of x*y+sin(x) into a 457 x 455 PNG, measured side by side in one run.
#
#   bench/render/compare.sh [RENDER_BINARY] [RUNS]
#
# The two commands alternate, so both see the same machine state; each figure is the median
# of RUNS runs (default 40) after two warm-up runs each.
set -euo pipefail

render=${1:-build/app/quorvane-render}
runs=${2:-40}
command -v gnuplot >/dev/null || { echo "compare.sh: gnuplot is not installed (scripts/setup)" >&2; exit 1; }
[ -x "$render" ] || { echo "compare.sh: no renderer at $render (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/plot.gp" <<GP
set term png size 457,455
set output '$work/gnuplot.png'
set isosamples 40
splot x*y+sin(x) with lines
GP

run_render() { "$render" 'x*y+SIN(x)' --res 40 -o "$work/out.png"; }
run_gnuplot() { gnuplot "$work/plot.gp"; }

# Wall time of one run in microseconds.
time_us() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print int((v[m] + v[m + 1]) / 2) }'; }

for _ in 1 2; do run_render >/dev/null 2>&1; run_gnuplot >/dev/null 2>&1; done
: >"$work/render.txt"
: >"$work/gnuplot.txt"
for ((i = 0; i < runs; i++)); do
    time_us run_render >>"$work/render.txt"
    time_us run_gnuplot >>"$work/gnuplot.txt"
done

r=$(median <"$work/render.txt")
g=$(median <"$work/gnuplot.txt")
echo "quorvane-render 'x*y+SIN(x)' --res 40 -o out.png : $(awk -v t="$r" 'BEGIN { printf "%.1f", t / 1000 }') ms (median of $runs)"
echo "gnuplot (png 457x455, isosamples 40, splot with lines): $(awk -v t="$g" 'BEGIN { printf "%.1f", t / 1000 }') ms (median of $runs)"
echo "ratio quorvane-render / gnuplot: $(awk -v a="$r" -v b="$g" 'BEGIN { printf "%.2f", a / b }') (target: at most 0.50)"
