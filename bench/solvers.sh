#!/usr/bin/env bash
# Cost of one run of each solver of the release build, for n = 1, 231, 2323
# and for a sweep over n = 1..2323, beside the floor (bench/floor.c: a static
# C program that only starts, reads twinroot.in and writes a string of the
# answer's length); then, for n = 2323 in one run of alternating turns, the
# three solvers beside the same search written with GMP and stdio and with GMP
# and iostreams, beside the search solver's stream structure alone
# (bench/streams.cpp; bench/iostreams.cpp the same through std::cin and
# std::cout) and its search alone with C stdio (bench/search_stdio.cpp), with
# where their instructions go. Figures only, never a pass or fail.
#
#   bench/solvers.sh [RUNS [SWEEP_RUNS]]
#
# Wall time: the median of RUNS (default 301) runs of each single-n case and
# SWEEP_RUNS (default 11) of each sweep, the programs taking turns; a ratio is
# to the floor of the same answer length measured in the same turns.
# Instructions: counted by callgrind, inside main and before or after it
# (start-up, exit), and inside the set-up of the classic locale, which every
# C++ stream's construction runs first, and of std::ios_base::Init, which
# constructs the eight standard stream objects; and the 4 KiB pages of code
# that a run executes. Page faults and peak resident size: GNU time.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-301}
sweepRuns=${2:-11}
gnuTime=/usr/bin/time
[[ -x $gnuTime ]] || { echo "needs GNU time at $gnuTime for page faults" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target solver solver_shifted pattern_solver >/dev/null
bin=$PWD/build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -static bench/floor.c -o "$work/floor"
cc -O2 bench/timer.c -o "$work/timer"
# The comparison programs, built as a contest system builds a deliverable.
cxx=(g++ -O2 -std=c++17 -static)
"${cxx[@]}" bench/gmp_stdio.cpp -o "$work/gmp_stdio" -lgmp
"${cxx[@]}" bench/gmp_iostream.cpp -o "$work/gmp_iostream" -lgmpxx -lgmp
"${cxx[@]}" bench/streams.cpp -o "$work/streams"
"${cxx[@]}" bench/iostreams.cpp -o "$work/iostreams"
"${cxx[@]}" bench/search_stdio.cpp -o "$work/search_stdio"

# Prepares a directory for the solver's run on n and one for the floor's run
# with the length of that answer; prints both paths.
prepare() {
    local program=$1 n=$2 name=$3
    local dir=$work/$name/$n floorDir=$work/floor-$name/$n
    mkdir -p "$dir" "$floorDir"
    printf '%s\r\n' "$n" >"$dir/twinroot.in"
    (cd "$dir" && "$program")
    wc -c <"$dir/twinroot.out" | tr -d ' ' >"$floorDir/twinroot.in"
    echo "$dir $floorDir"
}

# Instructions of one run in a directory: "inside outside" main.
instructions() {
    local program=$1 dir=$2 total inside
    total=$(cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" 2>&1 | sed -n 's/.*Collected : //p')
    inside=$(cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect=main "$program" 2>&1 |
        sed -n 's/.*Collected : //p')
    echo "$inside $((total - inside))"
}

echo "| solver | n | wall time | floor | ratio | instructions in main | outside main | floor in main | floor outside |"
echo "|---|---|---|---|---|---|---|---|---|"
declare -A programs=([solver]=$bin/solver/solver [solver_shifted]=$bin/solver/solver_shifted
    [pattern_solver]=$bin/pattern_solver/pattern_solver)
for name in solver solver_shifted pattern_solver; do
    program=${programs[$name]}
    for n in 1 231 2323; do
        read -r dir floorDir < <(prepare "$program" "$n" "$name")
        echo "$dir" >"$work/$name-$n.dirs"
        echo "$floorDir" >"$work/floor-$name-$n.dirs"
        mapfile -t medians < <("$work/timer" "$runs" "$program:$work/$name-$n.dirs" "$work/floor:$work/floor-$name-$n.dirs")
        read -r in out < <(instructions "$program" "$dir")
        read -r floorIn floorOut < <(instructions "$work/floor" "$floorDir")
        awk -v name="$name" -v n="$n" -v t="${medians[0]}" -v f="${medians[1]}" -v counts="$in | $out | $floorIn | $floorOut" \
            'BEGIN { printf "| %s | %s | %.0f µs | %.0f µs | %.2f | %s |\n", name, n, t, f, t / f, counts }'
    done
    : >"$work/$name-sweep.dirs"
    : >"$work/floor-$name-sweep.dirs"
    for n in $(seq 1 2323); do
        read -r dir floorDir < <(prepare "$program" "$n" "$name-sweep")
        echo "$dir" >>"$work/$name-sweep.dirs"
        echo "$floorDir" >>"$work/floor-$name-sweep.dirs"
    done
    mapfile -t medians < <("$work/timer" "$sweepRuns" "$program:$work/$name-sweep.dirs" "$work/floor:$work/floor-$name-sweep.dirs")
    awk -v name="$name" -v t="${medians[0]}" -v f="${medians[1]}" \
        'BEGIN { printf "| %s | 1..2323 | %.0f ms | %.0f ms | %.2f | | | | |\n", name, t / 1000, f / 1000, t / f }'
done

# Side by side for n = 2323: every program in one run of alternating turns,
# each beside the floor run that writes as many characters as it does. The
# stream structures and the floor are given that length as their n.
side=$work/side
names=(solver solver_shifted pattern_solver gmp_stdio gmp_iostream streams iostreams search_stdio)
declare -A paths=([solver]=$bin/solver/solver [solver_shifted]=$bin/solver/solver_shifted
    [pattern_solver]=$bin/pattern_solver/pattern_solver [gmp_stdio]=$work/gmp_stdio
    [gmp_iostream]=$work/gmp_iostream [streams]=$work/streams [iostreams]=$work/iostreams
    [search_stdio]=$work/search_stdio)
declare -A lengths=()
jobs=()
for name in solver solver_shifted pattern_solver gmp_stdio gmp_iostream search_stdio; do
    mkdir -p "$side/$name"
    printf '2323\r\n' >"$side/$name/twinroot.in"
    (cd "$side/$name" && "${paths[$name]}")
    lengths[$name]=$(wc -c <"$side/$name/twinroot.out" | tr -d ' ')
done
for name in streams iostreams; do
    lengths[$name]=${lengths[solver]}
    mkdir -p "$side/$name"
    printf '%s\r\n' "${lengths[solver]}" >"$side/$name/twinroot.in"
done
floors=()
for name in "${names[@]}"; do
    echo "$side/$name" >"$side/$name.dirs"
    jobs+=("${paths[$name]}:$side/$name.dirs")
    length=${lengths[$name]}
    if [[ ! -d $side/floor-$length ]]; then
        mkdir -p "$side/floor-$length"
        echo "$length" >"$side/floor-$length/twinroot.in"
        echo "$side/floor-$length" >"$side/floor-$length.dirs"
        floors+=("$length")
        jobs+=("$work/floor:$side/floor-$length.dirs")
    fi
done
mapfile -t medians < <("$work/timer" "$runs" "${jobs[@]}")
# The medians in the order of the jobs: each program, with a floor after the
# first program of each length.
declare -A wall=() floorWall=()
i=0
for name in "${names[@]}"; do
    wall[$name]=${medians[i]}
    i=$((i + 1))
    if [[ -z ${floorWall[${lengths[$name]}]:-} ]]; then
        floorWall[${lengths[$name]}]=${medians[i]}
        i=$((i + 1))
    fi
done

# From one callgrind run: the inclusive instructions of each function named,
# then the number of 4 KiB pages of code executed.
inclusive() { # dir program function...
    local dir=$1 program=$2 out=$work/callgrind.out
    shift 2
    (cd "$dir" && valgrind --tool=callgrind --dump-instr=yes --compress-pos=no --callgrind-out-file="$out" "$program" \
        >/dev/null 2>&1)
    local annotated
    annotated=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null)
    for function in "$@"; do
        awk -v f="$function" 'index($0, ":" f " [") { gsub(",", "", $1); print $1; found = 1; exit }
            END { if (!found) print 0 }' <<<"$annotated"
    done
    awk '/^0x[0-9a-f]+ / { pages[substr($1, 1, length($1) - 3)] = 1 } END { n = 0; for (p in pages) ++n; print n }' "$out"
}

echo
echo "| n = 2323 | characters | wall time | floor | ratio | instructions | in main | locale set-up | std::ios_base::Init, locale included | code pages | page faults | peak resident |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
for name in floor "${names[@]}"; do
    if [[ $name == floor ]]; then
        program=$work/floor dir=$side/floor-${lengths[solver]} length=${lengths[solver]}
        t=${floorWall[$length]} f=$t
    else
        program=${paths[$name]} dir=$side/$name length=${lengths[$name]}
        t=${wall[$name]} f=${floorWall[$length]}
    fi
    read -r in out < <(instructions "$program" "$dir")
    mapfile -t parts < <(inclusive "$dir" "$program" 'std::locale::_S_initialize_once()' 'std::ios_base::Init::Init()')
    read -r faults resident < <(cd "$dir" && "$gnuTime" -f '%R %M' "$program" 2>&1 >/dev/null | tail -n 1)
    awk -v name="$name" -v chars="$length" -v t="$t" -v f="$f" -v total=$((in + out)) -v inMain="$in" \
        -v locale="${parts[0]}" -v init="${parts[1]}" -v pages="${parts[2]}" -v faults="$faults" -v resident="$resident" \
        'BEGIN { printf "| %s | %s | %.0f µs | %.0f µs | %.3f | %d | %d | %d | %d | %d | %d | %d KiB |\n",
                 name, chars, t, f, t / f, total, inMain, locale, init, pages, faults, resident }'
done
