# Shared by the whole-process comparisons (sourced, not run): each figure is the median wall
# time of $runs runs of a pair of commands run alternately, scratch files in $work.

# Wall time of one run in microseconds, read from the shell's own clock (no process of its own).
time_us() {
    local start end
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 || true
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print int((v[m] + v[m + 1]) / 2) }'; }
ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Times two commands given as strings, alternately; prints "median_a median_b".
pair() {
    local a=$1 b=$2
    for _ in 1 2; do eval "$a" >/dev/null 2>&1 || true; eval "$b" >/dev/null 2>&1 || true; done
    : >"$work/a.txt"
    : >"$work/b.txt"
    for ((i = 0; i < runs; i++)); do
        time_us eval "$a" >>"$work/a.txt"
        time_us eval "$b" >>"$work/b.txt"
    done
    echo "$(median <"$work/a.txt") $(median <"$work/b.txt")"
}
