#!/usr/bin/env bash
# Makes docs/window-view.png as a person would: starts quorvane on a virtual X display, types
# SQR(25-x*x-y*y)+SIN(x*2), adds and displays it, opens Settings (F3), ticks the nine view
# options, applies, turns the picture with keypad 8 and keypad 4, and takes a screenshot of the
# window. With a SCALE of 2 the window runs at Qt's scale factor 2 (QT_SCALE_FACTOR), as on a
# high-density screen, and every click lands at twice the place.
#
#   docs/window-view.sh [BUILD_DIR] [OUTPUT] [SCALE]   (defaults: build, docs/window-view.png, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=${2:-docs/window-view.png}
scale=${3:-1}

if [ -z "${QUORVANE_SCREENSHOT_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 $((1024 * scale))x$((768 * scale))x24" env QUORVANE_SCREENSHOT_DISPLAY=1 \
        "$0" "$build" "$output" "$scale"
fi

. docs/screenshot-steps.sh

click 150 72                                   # the formula box
xdotool type --delay 20 'SQR(25-x*x-y*y)+SIN(x*2)'
click 236 100                                  # Add
click 80 166                                   # the entry
click 50 508                                   # Display
sleep 0.3

xdotool key F3
place_of Settings
dx=$X dy=$Y
# The nine check boxes of "View Settings:", then Apply.
for place in 24,324 24,344 24,364 172,324 172,344 172,364 24,384 172,384 24,404 240,236; do
    xdotool mousemove $((dx + ${place%,*} * scale)) $((dy + ${place#*,} * scale)) click 1
    sleep 0.2
done
sleep 0.3

click 80 166                                   # the entry again: the list takes the focus from the formula box
xdotool key KP_8 KP_4                          # keypad 8 and keypad 4
sleep 0.5
import -window "$window" "$output"
echo "$output"
