#!/usr/bin/env bash
# Makes docs/window-hint-use.png as a person would: starts quorvane on a virtual X display, types
# sqrt(x^2+y^2), adds and displays it, and takes a screenshot of the window, whose hint line then
# offers SQR(x^2+y^2) with the Use button at its right end.
# The program runs from a copy in a scratch folder, so that no settings file is read from or
# left beside the built one.
#
#   docs/window-hint-use.sh [BUILD_DIR] [OUTPUT]     (defaults: build, docs/window-hint-use.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=${2:-docs/window-hint-use.png}

if [ -z "${QUORVANE_SCREENSHOT_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env QUORVANE_SCREENSHOT_DISPLAY=1 "$0" "$build" "$output"
fi

scratch=$(mktemp -d)
trap 'kill "$program" 2>/dev/null || true; rm -rf "$scratch"' EXIT
cp "$build/app/quorvane" "$scratch/"
"$scratch/quorvane" &
program=$!

# Waits up to five seconds for the visible window titled $1, then sets id to it and X and Y to
# its place.
place_of() {
    id=
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "window-hint-use.sh: the window '$1' did not appear" >&2; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$id")"
}

place_of Quorvane
window=$id wx=$X wy=$Y

# A click at (x, y) of the window's client area.
click() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; sleep 0.2; }

click 150 72                                   # the formula box
xdotool type --delay 20 'sqrt(x^2+y^2)'
click 236 100                                  # Add
click 80 166                                   # the entry
click 50 508                                   # Display
xdotool mousemove $((wx + 600)) $((wy + 300))  # the pointer over the plot, away from the line
sleep 0.5
import -window "$window" "$output"
echo "$output"
