#!/usr/bin/env bash
# Whole-process wall time of quorvane-render against gnuplot drawing the same surface,
# x*y+sin(x), into a 457 x 455 PNG, measured side by side in one run:
#
#   - one picture at 40 x 40, plain wireframe (gnuplot: isosamples 40, with lines);
#   - 80 x 80 and 160 x 160 with --fine --hidden (gnuplot: the same isosamples, set hidden3d);
#   - 40 x 40 with --hidden --ticks, a scale on the axes (gnuplot: isosamples 40 over the same
#     limits, -5 to 5, set hidden3d, and its default tics, which label the axes);
#   - where the single picture's time goes: an empty process (/bin/true), a program that loads
#     libpng and nothing else, the renderer's start-up alone with its libraries loaded
#     (--version), and the whole picture.
#
#   bench/render/compare.sh [RENDER_BINARY] [RUNS]
#
# The two commands of a pair alternate, so both see the same machine state; each figure is the
# median of RUNS runs (default 40) after two warm-up runs each.
set -euo pipefail

render=${1:-build/app/quorvane-render}
runs=${2:-40}
command -v gnuplot >/dev/null || { echo "compare.sh: gnuplot is not installed (scripts/setup)" >&2; exit 1; }
[ -x "$render" ] || { echo "compare.sh: no renderer at $render (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# gnuplot's script for N isosamples, with hidden3d when the second argument is "hidden".
gnuplot_script() {
    {
        echo "set term png size 457,455"
        echo "set output '$work/gnuplot.png'"
        echo "set isosamples $1"
        [ "${2:-}" = hidden ] && echo "set hidden3d"
        echo "splot x*y+sin(x) with lines"
    } >"$work/plot-$1${2:+-$2}.gp"
    echo "$work/plot-$1${2:+-$2}.gp"
}

# time_us, median, ms, ratio and pair.
. "$(dirname "$0")/pairs.sh"

printf '| surface | quorvane-render | gnuplot | ratio | target |\n|---|---:|---:|---:|---:|\n'
read -r r g < <(pair "'$render' 'x*y+SIN(x)' --res 40 -o '$work/out.png'" "gnuplot '$(gnuplot_script 40)'")
printf '| 40 x 40, wireframe | %s ms | %s ms | %s | 0.20 |\n' "$(ms "$r")" "$(ms "$g")" "$(ratio "$r" "$g")"
for n in 80 160; do
    read -r r g < <(pair "'$render' 'x*y+SIN(x)' --fine --hidden --res $n -o '$work/out.png'" \
        "gnuplot '$(gnuplot_script $n hidden)'")
    target=0.12
    [ "$n" = 160 ] && target=0.06
    printf '| %s x %s, hidden lines | %s ms | %s ms | %s | %s |\n' "$n" "$n" "$(ms "$r")" "$(ms "$g")" \
        "$(ratio "$r" "$g")" "$target"
done

# The same surface over the renderer's limits, hidden lines, gnuplot's own tics.
{
    echo "set term png size 457,455"
    echo "set output '$work/gnuplot.png'"
    echo "set xrange [-5:5]"
    echo "set yrange [-5:5]"
    echo "set isosamples 40"
    echo "set hidden3d"
    echo "splot x*y+sin(x) with lines"
} >"$work/plot-40-tics.gp"
read -r r g < <(pair "'$render' 'x*y+SIN(x)' --res 40 --hidden --ticks -o '$work/out.png'" \
    "gnuplot '$work/plot-40-tics.gp'")
printf '| 40 x 40, hidden lines and a scale | %s ms | %s ms | %s | 0.30 |\n' "$(ms "$r")" "$(ms "$g")" \
    "$(ratio "$r" "$g")"

# A program that loads libpng and does nothing: what a process that writes PNG pays at least.
printf '#include <png.h>\nint main(void) { return png_access_version_number() == 0; }\n' >"$work/png-only.c"
cc -O2 "$work/png-only.c" -o "$work/png-only" -lpng16

echo
read -r full startup < <(pair "'$render' 'x*y+SIN(x)' --res 40 -o '$work/out.png'" "'$render' --version")
read -r empty png < <(pair "/bin/true" "'$work/png-only'")
echo "Where the single picture's time goes (medians of $runs, each pair alternating):"
echo "- an empty process (/bin/true): $(ms "$empty") ms"
echo "- a program that loads libpng and nothing else: $(ms "$png") ms"
echo "- start-up with the renderer's libraries loaded, and exit (--version): $(ms "$startup") ms"
echo "- the whole picture: $(ms "$full") ms"
echo "- the work (the picture less --version): $(ms $((full - startup))) ms"
