#!/usr/bin/env bash
# Makes docs/window-hint-use.png as a person would: starts quorvane on a virtual X display, types
# sqrt(x^2+y^2), adds and displays it, and takes a screenshot of the window, whose hint line then
# offers SQR(x^2+y^2) with the Use button at its right end. Another FORMULA makes another hint
# line's picture (docs/window-hint.png is -x^2+y^2's).
#
#   docs/window-hint-use.sh [BUILD_DIR] [OUTPUT] [FORMULA]
#       (defaults: build, docs/window-hint-use.png, sqrt(x^2+y^2))
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=${2:-docs/window-hint-use.png}
formula=${3:-sqrt(x^2+y^2)}

if [ -z "${QUORVANE_SCREENSHOT_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" env QUORVANE_SCREENSHOT_DISPLAY=1 "$0" "$build" "$output" "$formula"
fi

. docs/screenshot-steps.sh

click 150 72                                   # the formula box
xdotool type --delay 20 -- "$formula"
click 236 100                                  # Add
click 80 166                                   # the entry
click 50 508                                   # Display
xdotool mousemove $((wx + 600)) $((wy + 300))  # the pointer over the plot, away from the line
sleep 0.5
import -window "$window" "$output"
echo "$output"
