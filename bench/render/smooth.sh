#!/usr/bin/env bash
# Smooth lines and the real face, whole process, in one run:
#
#   - `--smooth --hidden` at 40 x 40 against gnuplot's cairo terminal (pngcairo, which draws
#     anti-aliased) with hidden3d drawing the same surface, x*y+sin(x), into a 457 x 455 PNG;
#   - the same at 400 x 400 (`--fine --res 400`, gnuplot isosamples 400), RUNS_FINE runs;
#   - `--smooth` against the aliased picture of the same options, at 40 x 40 plain and hidden;
#   - with BASELINE (a renderer built before the real face): `--ticks --hidden` at 40 x 40 with
#     the face against the baseline's pixel-font scale, and the plain picture against the
#     baseline's, to show that a picture without text did not change speed;
#   - the peak memory (maximum resident set) of a 1,000-picture batch with `--smooth --ticks`
#     against the same batch with neither, `--jobs 1` and the default jobs.
#
#   bench/render/smooth.sh [BUILD_FOLDER] [RUNS] [RUNS_FINE] [BASELINE]
#
# The two commands of a pair alternate, so both see the same machine state; each figure is the
# median of RUNS runs (default 40) after two warm-up runs each. Pin it (taskset -c N) on a
# shared machine.
set -euo pipefail

build=${1:-build}
runs=${2:-40}
runs_fine=${3:-5}
baseline=${4:-}
render=$build/app/quorvane-render
make_batch=$build/bench/render/make_batch
command -v gnuplot >/dev/null || { echo "smooth.sh: gnuplot is not installed (scripts/setup)" >&2; exit 1; }
[ -x "$render" ] && [ -x "$make_batch" ] || { echo "smooth.sh: build $render and $make_batch first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/pairs.sh"

# gnuplot's cairo script for N isosamples with hidden3d, over the renderer's limits.
cairo_script() {
    {
        echo "set term pngcairo size 457,455"
        echo "set output '$work/gnuplot.png'"
        echo "set xrange [-5:5]"
        echo "set yrange [-5:5]"
        echo "set isosamples $1"
        echo "set hidden3d"
        echo "splot x*y+sin(x) with lines"
    } >"$work/cairo-$1.gp"
    echo "$work/cairo-$1.gp"
}

row() { printf '| %s | %s ms | %s ms | %s | %s |\n' "$1" "$(ms "$2")" "$(ms "$3")" "$(ratio "$2" "$3")" "$4"; }
q="'$render' 'x*y+SIN(x)'"

printf '| picture | quorvane-render | against | ratio | target |\n|---|---:|---:|---:|---:|\n'
read -r r g < <(pair "$q --res 40 --smooth --hidden -o '$work/out.png'" "gnuplot '$(cairo_script 40)'")
row "40 x 40, --smooth --hidden, against gnuplot pngcairo hidden3d" "$r" "$g" "0.15"
saved_runs=$runs
runs=$runs_fine
read -r r g < <(pair "$q --fine --res 400 --smooth --hidden -o '$work/out.png'" "gnuplot '$(cairo_script 400)'")
runs=$saved_runs
row "400 x 400, --smooth --hidden, against gnuplot pngcairo hidden3d" "$r" "$g" "0.03"
read -r r g < <(pair "$q --res 40 --smooth -o '$work/out.png'" "$q --res 40 -o '$work/out.png'")
row "40 x 40, --smooth, against the aliased picture" "$r" "$g" ""
read -r r g < <(pair "$q --res 40 --smooth --hidden -o '$work/out.png'" "$q --res 40 --hidden -o '$work/out.png'")
row "40 x 40, --smooth --hidden, against --hidden" "$r" "$g" ""
if [ -n "$baseline" ]; then
    b="'$baseline' 'x*y+SIN(x)'"
    read -r r g < <(pair "$q --res 40 --hidden --ticks -o '$work/out.png'" "$b --res 40 --hidden --ticks -o '$work/out.png'")
    row "40 x 40, --hidden --ticks in the face, against the baseline's pixel font" "$r" "$g" "1.30"
    read -r r g < <(pair "$q --res 40 -o '$work/out.png'" "$b --res 40 -o '$work/out.png'")
    row "40 x 40, plain, against the baseline" "$r" "$g" "1 within noise"
fi

# Peak memory of a batch: GNU time's maximum resident set, in KB.
"$make_batch" 1000 "$work/set"
peak_kb() {
    rm -rf "$work/out"
    /usr/bin/time -f %M -o "$work/peak.txt" "$render" --collection "$work/set.functions" --res 40 --quiet "$@" \
        -o "$work/out/" >/dev/null 2>&1 || true
    cat "$work/peak.txt"
}
echo
printf '| 1,000-picture batch | peak memory | against no options | target |\n|---|---:|---:|---:|\n'
for jobs in 1 default; do
    args=()
    [ "$jobs" = 1 ] && args=(--jobs 1)
    plain=$(peak_kb "${args[@]}")
    smooth=$(peak_kb "${args[@]}" --smooth --ticks)
    printf '| --smooth --ticks, jobs %s | %s KB | %s KB (%s) | 1.50 |\n' "$jobs" "$smooth" "$plain" "$(ratio "$smooth" "$plain")"
done
