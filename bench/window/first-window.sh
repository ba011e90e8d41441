#!/usr/bin/env bash
# Starts the program given as $1 on $DISPLAY, returns as soon as its main window is shown
# (mapped and viewable, which Qt does once the window is ready to paint), then ends it.
set -euo pipefail
program=$1
"$program" >/dev/null 2>&1 &
pid=$!
until xdotool search --all --onlyvisible --pid "$pid" --name '^Quorvane$' >/dev/null 2>&1; do
  kill -0 "$pid" 2>/dev/null || { echo "first-window: $program ended before showing its window" >&2; exit 1; }
done
kill "$pid"
wait "$pid" 2>/dev/null || true
