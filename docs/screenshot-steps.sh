# Shared by the screenshot scripts (sourced, not run): starts the built program from a copy in a
# scratch folder, so that no settings file is read from or left beside the built one, waits for
# its window and clicks in it as a person would. Needs $build, and $scale (1 unless set) for a
# window at Qt's scale factor, where every place of the client area lies $scale times as far.

scale=${scale:-1}
scratch=$(mktemp -d)
trap 'kill "$program" 2>/dev/null || true; rm -rf "$scratch"' EXIT
cp "$build/app/quorvane" "$scratch/"
QT_SCALE_FACTOR=$scale "$scratch/quorvane" &
program=$!

# Waits up to five seconds for the visible window titled $1, then sets id to it and X and Y to
# its place.
place_of() {
    id=
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "$(basename "$0"): the window '$1' did not appear" >&2; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$id")"
}

place_of Quorvane
window=$id wx=$X wy=$Y

# A click at (x, y) of the window's client area.
click() { xdotool mousemove $((wx + $1 * scale)) $((wy + $2 * scale)) click 1; sleep 0.2; }
