#!/usr/bin/env bash
# Cost of one run of each solver of the release build, for n = 1, 231, 2323
# and for a sweep over n = 1..2323, beside the floor (bench/floor.c: a static
# C program that only starts, reads twinroot.in and writes a string of the
# answer's length). Figures only, never a pass or fail.
#
#   bench/solvers.sh [RUNS [SWEEP_RUNS]]
#
# Wall time: the median of RUNS (default 301) runs of each single-n case and
# SWEEP_RUNS (default 11) of each sweep, the solver and its floor taking turns;
# the ratio is to the floor measured in the same turns. Instructions: counted
# by callgrind, inside main and before or after it (start-up, exit).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-301}
sweepRuns=${2:-11}

cmake --preset release >/dev/null
cmake --build --preset release --target solver solver_shifted pattern_solver >/dev/null
bin=$PWD/build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -static bench/floor.c -o "$work/floor"
cc -O2 bench/timer.c -o "$work/timer"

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
