#!/usr/bin/env bash
# Cost of one run of the release build's checker beside the same checker with
# GMP deciding the square (bench/checker_gmp.cpp, built as a contest system
# built it: g++ -O2 -std=c++17 -static ... -lgmpxx -lgmp), on valid answers
# for n = 2323 of about 2,300, 10,000 and a million digits and on the longest
# the checker's 1 MiB output limit admits. Figures only, never a pass or fail.
#
#   bench/checker.sh [RUNS [LONG_RUNS]]
#
# Wall time of a run: the median of RUNS (default 301) runs for the two
# shorter answers, LONG_RUNS (default 11) for the two long ones, the two
# checkers taking turns in a random order (bench/timer.c); the ratio is the
# checker's time to GMP's. The decision alone, whether X written twice is a
# square, timed inside one process (bench/checker_square.cpp) as many times.
# Peak resident size: GNU time, one run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-301}
longRuns=${2:-11}
gnuTime=/usr/bin/time
[[ -x $gnuTime ]] || { echo "needs GNU time at $gnuTime for the peak resident size" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target checker solver >/dev/null
bin=$PWD/build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 bench/timer.c -o "$work/timer"
g++ -O2 -std=c++17 -static bench/checker_gmp.cpp -o "$work/checker_gmp" -lgmpxx -lgmp
g++ -O2 -std=c++17 bench/checker_square.cpp -o "$work/checker_square" -lgmpxx -lgmp

# 16 (10^k + 1) / 121 for k = 11 (mod 22): the period of 16/121 (k - 11) / 22
# times, then 13223140496.
elevenAnswer() {
    awk -v periods=$(($1 / 22)) 'BEGIN { for (i = 0; i < periods; ++i) printf "1322314049586776859504"; print "13223140496" }'
}

# The directory of one case: the test n = 2323 and an answer from stdin.
prepare() {
    local dir=$work/$1
    mkdir -p "$dir"
    printf '2323\r\n' >"$dir/input"
    cat >"$dir/output"
    echo "$dir" >"$work/$1.dirs"
}

mkdir -p "$work/solve"
printf '2323\r\n' >"$work/solve/twinroot.in"
(cd "$work/solve" && "$bin/solver/solver")
prepare solver <"$work/solve/twinroot.out"
elevenAnswer 10021 | prepare ten-thousand
elevenAnswer 999999 | prepare million
elevenAnswer 1048575 | prepare longest  # with its LF, exactly 1 MiB

echo "| answer | digits | checker | GMP | ratio | decision | GMP's | ratio | checker peak | GMP peak |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for name in solver ten-thousand million longest; do
    dir=$work/$name
    digits=$(($(wc -c <"$dir/output") - 1))
    turns=$runs
    ((digits < 100000)) || turns=$longRuns
    mapfile -t medians < <("$work/timer" "$turns" "$bin/checker/checker:$work/$name.dirs" \
        "$work/checker_gmp:$work/$name.dirs" -- input output)
    mapfile -t decisions < <("$work/checker_square" "$turns" "$dir/output")
    peak=$(cd "$dir" && "$gnuTime" -f %M "$bin/checker/checker" input output 2>&1 >/dev/null | tail -n 1)
    gmpPeak=$(cd "$dir" && "$gnuTime" -f %M "$work/checker_gmp" input output 2>&1 >/dev/null | tail -n 1)
    awk -v name="$name" -v digits="$digits" -v t="${medians[0]}" -v g="${medians[1]}" \
        -v d="${decisions[0]}" -v e="${decisions[1]}" -v p="$peak" -v q="$gmpPeak" \
        'function show(us) { return us < 10000 ? sprintf("%.0f µs", us) : sprintf("%.1f ms", us / 1000) }
         BEGIN { printf "| %s | %d | %s | %s | %.2f | %s | %s | %.2f | %d KiB | %d KiB |\n",
                 name, digits, show(t), show(g), t / g, show(d), show(e), d / e, p, q }'
done
