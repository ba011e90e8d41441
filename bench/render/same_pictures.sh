#!/usr/bin/env bash
# Shows that two quorvane-render binaries make the same pictures, files and messages: both run
# the same cases, each in a folder of its own, and every file written, standard output,
# standard error and the exit status are compared byte for byte.
#
#   bench/render/same_pictures.sh BEFORE AFTER
#
# The cases: every option that --help lists (of either binary, read at run time, so that a new
# option is covered), each on its own, with good, odd and bad values, without its value and
# twice, and in combinations; every picture format of --help, to a file and to standard
# output; formulas that draw, that do not parse, whose evaluation fails (with and without
# holes), that are empty, very long, or hold control characters or characters beyond ASCII;
# and batches from standard input and from collection files on several threads.
#
# Prints one line per case that differs (with the first differing byte offset of a file) and
# "N cases, all equal" or "N cases, M differ"; exit status 0 when all are equal, 1 when some
# differ, 2 when the binaries cannot be run. SAME_PICTURES_JOBS sets the number of processes
# run side by side (default: one a core).
set -euo pipefail

usage() {
    echo "usage: $0 BEFORE AFTER (two quorvane-render binaries)" >&2
    exit 2
}
[ $# -eq 2 ] || usage
for bin in "$1" "$2"; do
    if [ ! -f "$bin" ] || [ ! -x "$bin" ]; then
        echo "same_pictures.sh: $bin is not an executable file" >&2
        exit 2
    fi
done
BEFORE=$(realpath -e "$1")
AFTER=$(realpath -e "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/same_pictures.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
trap 'exit 130' INT TERM
export BEFORE AFTER WORK
# Neither binary loads Qt, but should a drawing reach the toolkit it must not look for a screen.
export QT_QPA_PLATFORM=offscreen
jobs=${SAME_PICTURES_JOBS:-$(nproc)}
mkdir -p "$WORK/cases" "$WORK/input" "$WORK/before" "$WORK/after" "$WORK/result"
input=$WORK/input

# ---------------------------------------------------------------------------------------------
# What --help lists

"$BEFORE" --help >"$WORK/help-before.txt" 2>/dev/null || true
"$AFTER" --help >"$WORK/help-after.txt" 2>/dev/null || true

# One line per option: name, short name (or -), number of values, value form, shown default.
# An option line starts with two blanks and the name; its text runs on in the lines indented
# further, where "(default: ...)" may stand.
cat "$WORK/help-before.txt" "$WORK/help-after.txt" | awk '
    function flush() { if (name != "") print name "\t" short "\t" count "\t" form "\t" dflt; name = "" }
    /^  (-[[:alnum:]], )?--[[:alnum:]]/ {
        flush()
        head = substr($0, 3); sub(/  .*/, "", head)
        short = "-"
        if (head ~ /^-[[:alnum:]], /) { short = substr(head, 1, 2); head = substr(head, 5) }
        count = split(head, word, " ") - 1
        name = word[1]; form = ""; dflt = ""
        for (i = 2; i <= count + 1; i++) form = form (i > 2 ? " " : "") word[i]
    }
    /^   / || /^  (-[[:alnum:]], )?--/ {
        if (name != "" && dflt == "" && match($0, /\(default: [^)]*\)/))
            dflt = substr($0, RSTART + 10, RLENGTH - 11)
        next
    }
    { flush() }
    END { flush() }' | awk -F '\t' '!seen[$1]++' >"$WORK/options.tsv"

# The formats, from the usage line "... --format png|bmp|svg".
mapfile -t formats < <(cat "$WORK/help-before.txt" "$WORK/help-after.txt" |
    grep -o -- '--format [[:alnum:]]*|[[:alnum:]|]*' | cut -d' ' -f2 | tr '|' '\n' | grep . | awk '!seen[$0]++')
if [ ! -s "$WORK/options.tsv" ] || [ ${#formats[@]} -eq 0 ]; then
    echo "same_pictures.sh: no options or formats in the --help of either binary" >&2
    exit 2
fi

declare -A short count dflt
names=()
while IFS=$'\t' read -r n s c _ d; do
    names+=("$n")
    short[$n]=$s
    count[$n]=$c
    dflt[$n]=$d
done <"$WORK/options.tsv"
has() { [ -n "${count[$1]+set}" ]; }

# ---------------------------------------------------------------------------------------------
# Cases: each a folder with its arguments (0-separated) and the file it reads as standard input.
# A case runs in an empty folder of its own, so its outputs are named relatively and
# the messages are the same for both binaries.

ncases=0
# case_add [--stdin FILE] [--stdout-full] ARG...
case_add() {
    local stdin=/dev/null full=0
    while :; do
        case ${1-} in
        --stdin)
            stdin=$2
            shift 2
            ;;
        --stdout-full)
            full=1
            shift
            ;;
        *) break ;;
        esac
    done
    ncases=$((ncases + 1))
    local dir
    dir=$WORK/cases/$(printf '%05d' "$ncases")
    mkdir "$dir"
    if [ $# -gt 0 ]; then printf '%s\0' "$@" >"$dir/args"; else : >"$dir/args"; fi
    printf '%s\n' "$stdin" >"$dir/stdin"
    [ $full = 0 ] || : >"$dir/stdout-full"
}

F='x*y+SIN(x)'
view_flags=()
for n in --hidden --ticks --fit --holes --fit-heights; do
    if has $n; then view_flags+=("$n"); fi
done

# Options on their own, with values. The values of the options known here are chosen to reach
# every branch of their reading; an option this script does not know gets its shown default,
# ones, and a value that no option takes.
values_of() {
    case $1 in
    --output) printf '%s\n' out.png ;;
    --format) printf '%s\n' "${formats[@]}" gif PNG '' ;;
    --jobs) printf '%s\n' 1 2 4 256 0 257 -1 x 1.5 '' ;;
    --res) printf '%s\n' 10 40 30 20x30 40x10 12x38 11 13x27 9 8 41 42 50 0 -2 400 2147483648 abc 20x x20 20x30x40 '' ;;
    --limits) printf '%s\n' '-5 5 -5 5' '0 1 0 1' '5 -5 5 -5' '1 1 1 1' '2 2 -1 1' '-1 1 3 3' \
        '-1e308 1e308 -1e308 1e308' '1e308 1.7e308 0 1' '0 1e-300 0 1e-300' '-0.5 0.25 -100 100' \
        'a b c d' 'nan 1 0 1' 'inf 1 0 1' '1 2 3 x' ;;
    --viewport) printf '%s\n' '-50 50 50 -50' '0 10 10 0' '50 -50 -50 50' '-1 1 1 -1' \
        '-1000 1000 1000 -1000' '-50 10 50 -90' '1 1 1 1' '0 1 0 2' '1.5 2 3 4' \
        '-2147483648 2147483647 2147483647 -2147483648' '99999999999 0 1 2' 'a b c d' ;;
    --size) printf '%s\n' 457x455 100x100 1x1 640x200 200x640 16384x1 1x16384 8192x8192 8192x8193 \
        0x10 10x0 16385x10 457 x455 abcxdef -10x10 '' ;;
    --line-colour | --back-colour) printf '%s\n' '#FF0000' '#00ff80' '#000000' '#FFFFFF' 255 0 16777215 \
        16777216 -1 '#FFF' '#GGGGGG' '#1234567' red 0x00FF00 ' 255' '' ;;
    --rotate) printf '%s\n' 20,30,0 0,0,0 -90,360,720 340,0,0 1,2 1.5,0,0 a,b,c 1,2,3,4 2147483647,0,0 '' ;;
    --zoom) printf '%s\n' 2 0.5 1 0 -1 1e300 1e-300 x nan '' ;;
    --move) printf '%s\n' 1,2,3 0,0,0 -100,0,1e10 0.5,-0.5,0 1,2 a,b,c 1e309,0,0 '' ;;
    *)
        local c=${count[$1]} d=${dflt[$1]%%, *} ones=()
        [ -z "$d" ] || [ "$(wc -w <<<"$d")" != "$c" ] || echo "$d"
        for ((i = 0; i < c; i++)); do ones+=(1); done
        echo "${ones[*]}"
        echo '?'
        ;;
    esac
}

for n in "${names[@]}"; do
    c=${count[$n]}
    case $n in
    --help | --version)
        case_add "$n"
        case_add "$n" --bogus
        case_add "$F" "$n" -o out.png
        ;;
    --output)
        for o in out.png out.bmp out.svg out.PNG out.txt out - nodir/out.png . "$input" ''; do
            case_add "$F" --output "$o"
        done
        ;;
    --collection) ;; # with the batches below
    *)
        if [ "$c" = 0 ]; then
            case_add "$F" "$n" -o out.png
            case_add "$F" "$n" "$n" -o out.png
            case_add "$n" "$F" -o out.svg
        else
            while IFS= read -r v; do
                if [ "$c" = 1 ]; then set -- "$v"; else read -ra vs <<<"$v" && set -- "${vs[@]}"; fi
                case_add "$F" "$n" "$@" -o out.png
                [ "$n" != --format ] || case_add "$F" "$n" "$@" -o -
            done < <(values_of "$n")
            case_add "$F" -o out.png "$n"
        fi
        ;;
    esac
    if [ "${short[$n]}" != - ]; then
        mapfile -t vals < <(values_of "$n")
        read -ra vs <<<"${vals[0]-}"
        if [ "$n" = --output ]; then
            case_add "$F" "${short[$n]}" "${vs[@]}"
        else
            case_add "$F" "${short[$n]}" "${vs[@]}" -o out.png
        fi
    fi
done

# Options given twice, in either order: the last one counts, or each is applied.
has --res && case_add "$F" --res 20 --res 36 -o out.png
has --size && case_add "$F" --size 300x200 --size 200x300 -o out.png
has --output && case_add "$F" -o first.png --output second.png
has --limits && case_add "$F" --limits -1 1 -1 1 --limits -3 3 -2 2 -o out.png
has --line-colour && case_add "$F" --line-colour '#FF0000' --line-colour 65280 -o out.png
has --fine && has --res && {
    case_add "$F" --fine --res 100 -o out.png
    case_add "$F" --fine --res 400 --hidden --ticks -o out.png
    case_add "$F" --fine --res 401 -o out.png
    case_add "$F" --fine --res 160x40 --hidden -o out.svg
    case_add "$F" --fine --res 9 -o out.png
    case_add "$F" --res 400 --fine --quiet -o out.png
}
has --quiet && has --res && case_add "$F" --res 50 --quiet -o out.png

# Transforms, in different orders, and with the view options.
for t in "--rotate 20,30,0 --zoom 2 --move 1,2,3" "--zoom 2 --rotate 20,30,0 --move 1,2,3" \
    "--move 1,2,3 --zoom 2 --rotate 20,30,0" "--rotate 10,0,0 --rotate 0,10,0 --rotate 0,0,10" \
    "--zoom 0.5 --zoom 3" "--rotate 20,30,0 --fit" "--rotate 340,0,0 --fit --hidden" \
    "--zoom 0 --hidden --ticks" "--move 1e300,0,0 --ticks" "--rotate 90,0,0 --hidden --ticks --fit"; do
    read -ra ts <<<"$t"
    case_add "$F" "${ts[@]}" -o out.png
    case_add "$F" "${ts[@]}" -o out.svg
done

# Colours and view ports with the view options.
case_add "$F" --line-colour '#00FF00' --back-colour '#000080' --hidden --ticks -o out.png
case_add "$F" --line-colour 255 --back-colour 255 --hidden -o out.png
case_add "$F" --back-colour '#FFFFFF' --line-colour 0 --ticks -o out.bmp
case_add "$F" --line-colour '#123456' --back-colour '#654321' --hidden --ticks --holes -o out.svg
case_add "$F" --viewport -20 20 20 -20 --hidden --ticks -o out.png
case_add "$F" --viewport 50 -50 -50 50 --hidden --ticks -o out.svg
case_add "$F" --viewport -50 50 50 -50 --fit -o out.png
case_add "$F" --size 1x1 --hidden --ticks -o out.png
case_add "$F" --size 16384x16384 -o out.svg
case_add "$F" --size 16384x16384 -o out.png
case_add "$F" --size 3000x50 --fit --ticks -o out.png
case_add "$F" --limits 5 -5 5 -5 --hidden --ticks --fit -o out.png
case_add "$F" --limits 1 1 1 1 --hidden --ticks --fit --fit-heights -o out.png
case_add "$F" --limits -0.001 0.001 1000 1000.5 --ticks --fit -o out.png
case_add '0' --ticks --fit-heights --hidden -o out.png
case_add 'x*1000000' --ticks --fit-heights -o out.png
case_add 'x/1000000' --ticks --fit-heights --fit -o out.svg

# Every combination of the view options, for a formula with holes and for an ordinary one.
nview=${#view_flags[@]}
for ((mask = 1; mask < (1 << nview); mask++)); do
    set --
    for ((i = 0; i < nview; i++)); do
        if ((mask & (1 << i))); then set -- "$@" "${view_flags[i]}"; fi
    done
    case_add 'SQR(x)*y' "$@" -o out.png
    case_add "$F" --rotate 20,30,0 "$@" -o out.png
done

# Every format: to a file, to standard output, named by --format too, mismatched, to a full
# standard output, with several option sets.
for f in "${formats[@]}"; do
    for s in "" "--hidden" "--ticks" "--holes" "--fit" "--fit-heights" "--hidden --ticks --fit --holes --fit-heights" \
        "--res 40x10 --size 200x100" "--size 1x1" "--line-colour #FF8000 --back-colour 8421504" \
        "--rotate 20,30,0 --zoom 1.5 --move 0,0,5" "--limits 5 -5 -5 5 --ticks" "--res 13 --quiet"; do
        read -ra ss <<<"$s"
        case_add "$F" "${ss[@]}" -o "out.$f"
        case_add 'LN(x)' "${ss[@]}" -o "out.$f"
    done
    case_add "$F" -o - --format "$f"
    case_add "$F" --hidden --ticks -o - --format "$f"
    case_add "$F" -o "out.$f" --format "$f"
    case_add 'x*' -o - --format "$f"
    case_add 'LN(0-x)' -o - --format "$f"
    case_add '' -o - --format "$f"
    case_add --stdout-full "$F" -o - --format "$f"
    case_add "$F" -o "nodir/out.$f"
    for g in "${formats[@]}"; do [ "$g" = "$f" ] || case_add "$F" -o "out.$f" --format "$g"; done
done
case_add "$F" -o -

# Formulas: ordinary ones, ones that do not parse, that the language reads otherwise than they
# look, whose evaluation fails, empty, long, with control characters, beyond ASCII.
long_plain=$(printf 'x+%.0s' $(seq 20000))y
long_blank="x*y$(head -c 131000 /dev/zero | tr '\0' ' ')"
many_hints=$(printf -- '-(x)+%.0s' $(seq 25))1
formulas=(
    'x*y+SIN(x)' 'x^2-y^2' 'SIN(x)*COS(y)' 'x/(1+y*y)' '0' '1' 'x' 'y' '-1' '3.25' 'x*x*x-3*x*y*y'
    'EXP(0-(x*x+y*y)/4)*COS(x*y)*8' 'SQR(ABS(x*y))+1' 'ATN(x)*ATN(y)*5' 'SGN(x)*FIX(y)' 'NOT(x)' 'TAN(x)'
    'LOG(x*x+1)' 'x?2' '(x+y)*(x-y)/(x*x+y*y+1)' '  x * y  ' 'x+y+' 'x*' '(' ')' '*' '+' 'SIN(' 'x,y'
    'x y *' '1..2' 'a*x' '()' 'SIN(-(x+y))' '-(2+3)*x' '-SIN(x)' '-x^2' 'SQRT(x)' '1+x^2*3' '2x' '1e5'
    'SIN(x))*2' '(x+y' 'x**2' 'pi*x' "$many_hints" 'LOG(x)' 'LN(0-x)' 'LN(-x)' 'LN(x)' 'SQR(x)' 'SQR(0-x*y)'
    'EXP(x*y)' 'EXP(EXP(x))' '1/x' '1/(x-y)' '0/0' 'x^0.5' '' ' ' '   ' $'\t' "$long_plain" "$long_blank"
    $'x\ty' $'x\x1By' $'x\x7Fy' $'x\ry' $'x\ny' $'\x01' $'x*y\xC2\xB0' $'x\xE2\x82\xACy' $'x\xE2\x88\x9Ay'
    $'x\xC2\x85y' $'x\xC3\xA9y' $'x\xE9y' $'\x80' $'x\xC0\xAF' $'x\xF0\x9F\x98\x80' $'\xEF\xBB\xBFx*y'
    '\x41' 'x\y' '--' '-' '-x' '--x'
)
for formula in "${formulas[@]}"; do
    case_add "$formula" -o out.png
    case_add "$formula" --hidden --holes --ticks -o out.svg
    case_add "$formula" --fit --fit-heights --quiet -o out.bmp
done
postfix=('x y *' 'x SIN' 'x y + 2 ^' 'x -SIN' 'x SQRT' 'x 2 **' 'pi x *' 'x y' '*' 'x*y' 'x LN' 'x 0 - LN'
    'x y * 1 +' '' 'x SQR' $'x\ty *')
for formula in "${postfix[@]}"; do
    case_add --postfix "$formula" -o out.png
    case_add "$formula" --postfix --holes --hidden --ticks -o out.svg
done
case_add "$(head -c 131071 /dev/zero | tr '\0' 'x')" -o out.png
case_add "$(printf '(%.0s' $(seq 5000))x$(printf ')%.0s' $(seq 5000))" -o out.png

# Bad command lines.
case_add
case_add "$F"
case_add -o out.png
case_add "$F" x -o out.png
case_add "$F" --frobnicate -o out.png
case_add "$F" -x -o out.png
case_add "$F" -- -o out.png
case_add -- "$F" -o out.png
case_add "$F" -o
case_add "$F" -o out.gif
case_add "$F" -o .png

# ---------------------------------------------------------------------------------------------
# Batches

# A mixed batch of lines: drawn, blank, failing, warned about, control characters, CRLF, not
# UTF-8, too long by one byte and just short enough, and a last line without its line break.
{
    printf '%s\n' 'x*y' 'SIN(x)*COS(y)' '' '   ' 'x/(1+y*y)' 'x*' 'LN(0-x)' 'SQR(x)' 'EXP(x*y)' \
        '-(2+3)*x' 'x y *' 'LN(x)'
    printf 'x\ty\n'
    printf 'x\x1By\n'
    printf 'x+y\r\n'
    printf 'x\xC3\xA9y\n'
    printf 'x\xE2\x88\x9Ay\n'
    printf 'x\xE9y\n'
    printf 'x\xC2\x85y\n'
    printf 'x*y'
    head -c 1048574 /dev/zero | tr '\0' ' '
    printf '\n'
    printf 'x*y'
    head -c 1048575 /dev/zero | tr '\0' ' '
    printf '\n'
    head -c 10485760 /dev/zero | tr '\0' 'x'
    printf '\n'
    printf '%s\n' "$many_hints" '1/(x-y)' 'pi*x'
    printf 'y'
} >"$input/mixed.txt"

# Many ordinary formulas, so that the threads of a batch overtake each other.
{
    for ((i = 0; i < 240; i++)); do
        a=$((1 + i / 8 % 9)).$((i % 10))
        b=$((1 + i % 5)).5
        case $((i % 8)) in
        0) echo "$a*x*y+SIN($b*x)" ;;
        1) echo "$a*x*x-$b*y*y" ;;
        2) echo "SIN($a*x)*COS($b*y)*4" ;;
        3) echo "EXP(0-(x*x+y*y)/$a)*COS($b*x*y)*8" ;;
        4) echo "SQR(ABS($a*x*y))+$b" ;;
        5) echo "(x+$a)*(y-$b)/(x*x+y*y+1)" ;;
        6) echo "LN(x*x+$a)*$b" ;;
        7) echo "ATN($a*x)*ATN($b*y)*5" ;;
        esac
        ((i % 37 != 5)) || echo 'x*'
        ((i % 53 != 7)) || echo 'LN(0-x)'
    done
} >"$input/many.txt"
printf '\n\n   \n' >"$input/blank.txt"
printf 'x y *\nx SIN\nx*y\n\nx LN\n' >"$input/postfix.txt"
: >"$input/empty.txt"

# Collection files: a header of 216 bytes, then the entries ("z = " and the formula, in
# Windows-1252) separated by 0 bytes.
collection() {
    local file=$1
    shift
    {
        head -c 216 /dev/zero
        local first=1
        for entry in "$@"; do
            [ $first = 1 ] || printf '\0'
            first=0
            printf '%s' "$entry"
        done
    } >"$file"
}
long_entry="z = x*y$(head -c 1048580 /dev/zero | tr '\0' ' ')"
collection "$input/mixed.functions" 'z = x*y' 'z = SIN(x)*COS(y)' '' 'z =' 'z = ' 'z =    ' '' '' '' \
    'z = x/(1+y*y)' 'z = x*' 'z = LN(0-x)' $'z = x\xB0y' $'z = x\x80y' $'z = x\x85y' $'z = x\xE9y' \
    $'z = x\ty' $'z = x\x1By' $'z = x\ny' 'z = -(2+3)*x' 'z = SQR(x)' 'z = EXP(x*y)' "$long_entry" \
    'z = x y *' 'x*y' 'z = x*y' '' ''
collection "$input/ordinary.functions" 'z = x*y' 'z = x^2-y^2' 'z = SIN(x)*COS(y)' 'z = LN(x)' 'z = SQR(x)*y'
mapfile -t many <"$input/many.txt"
collection "$input/many.functions" "${many[@]/#/z = }"
collection "$input/empties.functions" '' '' '' '' '' '' '' '' '' '' 'z = x' '' '' ''
head -c 216 /dev/zero >"$input/header-only.functions"
head -c 100 /dev/zero >"$input/short.functions"
printf 'not a folder\n' >"$input/file"

batch_option_sets=("" "--jobs 1" "--jobs 2" "--jobs 4" "--jobs 15" "--jobs 256" "--hidden --ticks --fit --holes --fit-heights --jobs 3"
    "--quiet --jobs 5" "--res 20 --size 200x150 --line-colour #FF0000 --rotate 20,30,0 --jobs 6")
for s in "${batch_option_sets[@]}"; do
    read -ra ss <<<"$s"
    for in_file in mixed many blank empty; do
        case_add --stdin "$input/$in_file.txt" - "${ss[@]}" -o out/
    done
    for c in mixed ordinary many empties header-only; do
        case_add --collection "$input/$c.functions" "${ss[@]}" -o out/
    done
done
for f in "${formats[@]}" gif; do
    case_add --stdin "$input/mixed.txt" - --format "$f" --jobs 4 -o out/
    case_add --collection "$input/mixed.functions" --format "$f" --jobs 4 -o out/
    case_add --collection "$input/ordinary.functions" --format "$f" --hidden --jobs 2 -o out/
done
case_add --stdin "$input/postfix.txt" - --postfix --jobs 3 -o out/
case_add --collection "$input/ordinary.functions" --postfix -o out/
for o in out a/b/c/ ./ . "$input/file" "$input/file/" "$input/" nodir - out.png; do
    case_add --collection "$input/ordinary.functions" --jobs 2 -o "$o"
    case_add --stdin "$input/postfix.txt" - --jobs 2 -o "$o"
done
case_add --stdout-full --collection "$input/ordinary.functions" -o out/
case_add --stdout-full --stdin "$input/mixed.txt" - --jobs 4 -o out/
case_add --collection "$input/short.functions" -o out/
case_add --collection "$input/none.functions" -o out/
case_add --collection "$input" -o out/
case_add --collection '' -o out/
case_add --collection "$input/ordinary.functions" -o out/ --collection "$input/many.functions"
case_add --collection "$input/ordinary.functions" "$F" -o out/
case_add --stdin "$input/postfix.txt" --collection "$input/ordinary.functions" - -o out/
case_add --collection "$input/ordinary.functions"
case_add --stdin "$input/mixed.txt" - -o out/ --jobs 0
case_add --stdin "$input/mixed.txt" "$F" --jobs 8 -o out.png

# ---------------------------------------------------------------------------------------------
# Running: both binaries, case by case, side by side.

run_one() { # SIDE CASE
    local side=$1 id=$2 bin
    [ "$side" = before ] && bin=$BEFORE || bin=$AFTER
    local c=$WORK/cases/$id d=$WORK/$side/$id rc=0 out args=()
    mkdir -p "$d/cwd"
    mapfile -d '' args <"$c/args"
    out=$d/stdout
    if [ -e "$c/stdout-full" ]; then
        : >"$out"
        out=/dev/full
    fi
    (cd "$d/cwd" && exec timeout 30 "$bin" "${args[@]}" <"$(<"$c/stdin")" >"$out" 2>"$d/stderr") || rc=$?
    echo "$rc" >"$d/rc"
}

# The offset (from 0) of the first byte where two files differ, and their sizes.
first_difference() {
    local message offset
    message=$(cmp -- "$1" "$2" 2>&1 || true)
    case $message in
    *"differ: byte "*) offset=${message#*differ: byte } offset=$((${offset%%,*} - 1)) ;;
    *"which is empty"*) offset=0 ;;
    *"after byte "*) offset=${message#*after byte } offset=${offset%%,*} ;;
    *) offset="?" ;;
    esac
    echo "first difference at byte offset $offset (sizes $(stat -c %s -- "$1") / $(stat -c %s -- "$2"))"
}

compare_one() { # CASE
    local id=$1 b=$WORK/before/$1 a=$WORK/after/$1 differences=() rb ra name
    rb=$(<"$b/rc") ra=$(<"$a/rc")
    [ "$rb" = "$ra" ] || differences+=("exit status $rb / $ra")
    [ "$rb" != 124 ] && [ "$ra" != 124 ] || differences+=("timed out after 30 s")
    for name in stdout stderr; do
        cmp -s -- "$b/$name" "$a/$name" || differences+=("$name: $(first_difference "$b/$name" "$a/$name")")
    done
    (cd "$b/cwd" && find . -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort) >"$b/files"
    (cd "$a/cwd" && find . -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort) >"$a/files"
    while IFS= read -r name; do differences+=("only BEFORE wrote ${name#* }"); done < <(LC_ALL=C comm -23 "$b/files" "$a/files")
    while IFS= read -r name; do differences+=("only AFTER wrote ${name#* }"); done < <(LC_ALL=C comm -13 "$b/files" "$a/files")
    while IFS= read -r name; do
        [ "${name%% *}" = f ] || continue
        name=${name#* }
        cmp -s -- "$b/cwd/$name" "$a/cwd/$name" ||
            differences+=("file $name: $(first_difference "$b/cwd/$name" "$a/cwd/$name")")
    done < <(LC_ALL=C comm -12 "$b/files" "$a/files")
    [ ${#differences[@]} -gt 0 ] || return 0

    local args=() arg shown="" joined
    mapfile -d '' args <"$WORK/cases/$id/args"
    for arg in "${args[@]}"; do
        [ ${#arg} -le 48 ] || arg="${arg:0:40}...(${#arg} bytes)"
        shown+=" $(printf '%q' "$arg")"
    done
    [ "$(<"$WORK/cases/$id/stdin")" = /dev/null ] || shown+=" < $(basename "$(<"$WORK/cases/$id/stdin")")"
    [ ! -e "$WORK/cases/$id/stdout-full" ] || shown+=" > /dev/full"
    joined=$(printf '%s; ' "${differences[@]}")
    printf 'case %s: quorvane-render%s: %s\n' "$id" "$shown" "${joined%; }" >"$WORK/result/$id"
}
export -f run_one first_difference compare_one

start=${EPOCHREALTIME/./}
(cd "$WORK/cases" && ls) >"$WORK/ids"
# Before and after of each case one after the other, so that both meet the same load.
sed 's/.*/before &\nafter &/' "$WORK/ids" | xargs -P "$jobs" -n 2 bash -c 'run_one "$@"' _
xargs -P "$jobs" -n 8 bash -c 'for id; do compare_one "$id"; done' _ <"$WORK/ids"

ndiffer=0
for f in "$WORK"/result/*; do
    [ -e "$f" ] || continue
    cat "$f"
    ndiffer=$((ndiffer + 1))
done
seconds=$(((${EPOCHREALTIME/./} - start) / 1000000))
echo "BEFORE $BEFORE" >&2
echo "AFTER  $AFTER" >&2
echo "${#names[@]} options and ${#formats[@]} formats from --help (${formats[*]}); ran in ${seconds} s" >&2
if [ "$ndiffer" = 0 ]; then
    echo "$ncases cases, all equal"
else
    echo "$ncases cases, $ndiffer differ"
    exit 1
fi
