#!/usr/bin/env bash
# Cost of the judge's sandbox and cgroups: the main job (`judge`) and the
# sweep of the three solvers (`judge --sweep`, 3 x 2323 runs) of the release
# build, each per process without the sandbox (as the judge ran before it
# had either), with cgroups but no sandbox, and in full. Figures only, never
# a pass or fail.
#
#   bench/judge.sh [RUNS]
#
# Wall time: the median of RUNS (default 5) runs of each, the three ways
# taking turns; the ratio is to the first way measured in the same turns.
# The machine's other load shows in every figure alike.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

cmake --preset release >/dev/null
cmake --build --preset release --target judge >/dev/null
judge=$PWD/build/release/judge/judge
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ways=("--no-sandbox --no-cgroups" "--no-sandbox" "")
names=("per process, no sandbox" "cgroups, no sandbox" "cgroups and sandbox")

# Milliseconds of one judge run with these options.
milliseconds() {
    local start end
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    "$judge" $1 >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "cores: $(nproc); runs of each: $runs"
echo
echo "| job | way | wall time | ratio |"
echo "|---|---|---|---|"
for job in "" "--sweep"; do
    for way in 0 1 2; do : >"$work/$way"; done
    for ((run = 0; run < runs; ++run)); do
        for way in 0 1 2; do milliseconds "$job ${ways[$way]}" >>"$work/$way"; done
    done
    base=$(median <"$work/0")
    for way in 0 1 2; do
        ms=$(median <"$work/$way")
        printf '| %s | %s | %d ms | %s |\n' "judge${job:+ $job}" "${names[$way]}" "$ms" \
            "$(awk -v a="$ms" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
    done
done
