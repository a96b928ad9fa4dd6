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

# The figures the cells show, beside the programs' own: the sweep's CPU time
# per run of each solver (median and 99th percentile, from --json), the same
# programs' CPU time by getrusage when started directly in a folder of their
# own, and the wall times of the same runs when four judges sweep at once.
"$judge" --sweep --json "$work/one.json" >/dev/null 2>&1 || true
for run in 1 2 3 4; do "$judge" --sweep --json "$work/four-$run.json" >/dev/null 2>&1 & done
wait
python3 - "$work" "$PWD/build/release" <<'PYTHON'
import json, os, resource, subprocess, sys, tempfile
work, build = sys.argv[1], sys.argv[2]

def percentile(values, share):
    values = sorted(values)
    return values[min(len(values) - 1, int(share * len(values)))]

def runs(path):
    with open(path) as file:
        return {solution["name"]: solution["runs"] for solution in json.load(file)["solutions"]}

programs = {"solver": "solver/solver", "solver_shifted": "solver/solver_shifted", "pattern_solver": "pattern_solver/pattern_solver"}
print("\n| solver | CPU in the cells: median | p99 | its own getrusage: median | p99 |")
print("|---|---|---|---|---|")
swept = runs(work + "/one.json")
for name, path in programs.items():
    own = []
    with tempfile.TemporaryDirectory() as folder:
        for n in range(1, 2324):
            with open(folder + "/twinroot.in", "w") as file:
                file.write(f"{n}\r\n")
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            subprocess.run([build + "/" + path], cwd=folder, check=True)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            own.append((after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime) * 1000)
    cells = [run["cpu_ms"] for run in swept[name]]
    print(f"| {name} | {percentile(cells, 0.5)} ms | {percentile(cells, 0.99)} ms | "
          f"{percentile(own, 0.5):.1f} ms | {percentile(own, 0.99):.1f} ms |")

walls, failed = [], 0
for run in range(1, 5):
    for name, results in runs(f"{work}/four-{run}.json").items():
        walls += [result["wall_ms"] for result in results]
        failed += sum(result["status"] != "OK" for result in results)
print(f"\nfour judges sweeping at once: {len(walls)} runs, wall time p50 {percentile(walls, 0.5)} ms, "
      f"p99 {percentile(walls, 0.99)} ms, max {max(walls)} ms; runs that did not pass: {failed}")
PYTHON
