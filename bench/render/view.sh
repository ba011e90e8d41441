#!/usr/bin/env bash
# Pictures that read at a glance, whole process, in one run: quorvane-render with colour by
# height, hidden lines, the axis box, the scale and the camera against gnuplot drawing the same
# surface, x*y+sin(x), into a 457 x 455 PNG with pm3d (colour by height) and hidden3d, its
# border and tics:
#
#   - at 40 x 40 (gnuplot: isosamples 40);
#   - at 400 x 400 (`--fine --res 400`; gnuplot: isosamples 400), RUNS_FINE runs, gnuplot
#     given LIMIT seconds a run (the figure then says it hit the limit);
#   - beside them today's plain picture against gnuplot's plain one, for the scale of things.
#
#   bench/render/view.sh [RENDER_BINARY] [RUNS] [RUNS_FINE] [LIMIT]
#
# The two commands of a pair alternate, so both see the same machine state; each figure is the
# median of RUNS runs (default 40) after two warm-up runs each. Pin it (taskset -c N) on a
# shared machine.
set -euo pipefail

render=${1:-build/app/quorvane-render}
runs=${2:-40}
runs_fine=${3:-5}
limit=${4:-60}
command -v gnuplot >/dev/null || { echo "view.sh: gnuplot is not installed (scripts/setup)" >&2; exit 1; }
[ -x "$render" ] || { echo "view.sh: no renderer at $render (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/pairs.sh"

# gnuplot's script for N isosamples: the surface coloured by height (pm3d) under its mesh with
# hidden3d, over the renderer's limits, with gnuplot's default border, tics and colour box;
# "plain" for lines alone.
gnuplot_script() {
    {
        echo "set term png size 457,455"
        echo "set output '$work/gnuplot.png'"
        echo "set xrange [-5:5]"
        echo "set yrange [-5:5]"
        echo "set isosamples $1"
        if [ "${2:-}" = plain ]; then
            echo "splot x*y+sin(x) with lines"
        else
            echo "set hidden3d"
            echo "set pm3d at s"
            echo "splot x*y+sin(x) with lines"
        fi
    } >"$work/plot-$1-${2:-pm3d}.gp"
    echo "$work/plot-$1-${2:-pm3d}.gp"
}

row() { printf '| %s | %s ms | %s ms | %s | %s |\n' "$1" "$(ms "$2")" "$(ms "$3")" "$(ratio "$2" "$3")" "$4"; }
q="'$render' 'x*y+SIN(x)'"
all="--colour --hidden --box --ticks --camera"

printf '| picture | quorvane-render | gnuplot | ratio | target |\n|---|---:|---:|---:|---:|\n'
read -r r g < <(pair "$q --res 40 -o '$work/out.png'" "gnuplot '$(gnuplot_script 40 plain)'")
row "40 x 40, plain lines" "$r" "$g" ""
read -r r g < <(pair "$q --res 40 $all -o '$work/out.png'" "gnuplot '$(gnuplot_script 40)'")
row "40 x 40, $all (gnuplot pm3d, hidden3d, border, tics)" "$r" "$g" "0.15"
saved_runs=$runs
runs=$runs_fine
read -r r g < <(pair "$q --fine --res 400 $all -o '$work/out.png'" \
    "timeout $limit gnuplot '$(gnuplot_script 400)'")
runs=$saved_runs
note=""
[ "$g" -ge $((limit * 1000000)) ] && note=" (gnuplot hit the ${limit} s limit)"
row "400 x 400, $all$note" "$r" "$g" "0.02"
