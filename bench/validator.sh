#!/usr/bin/env bash
# The validator's time and peak memory beside `cat` of the same bytes to
# /dev/null, the floor of reading them at all, as ratios. Inputs: a 256 MiB
# single token; a 256 MiB accepted input (2323 CR LF 0x1A and then junk, which
# the validator leaves unread); the longest accepted input it reads to the
# end, 2323 CR LF, run 1000 times over; and for memory alone, 1 GiB inputs
# streamed through a pipe. Times are the best of five runs.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target validator >/dev/null
validator=$PWD/build/release/validator/validator
gnuTime=/usr/bin/time
[[ -x $gnuTime ]] || { echo "needs GNU time at $gnuTime for peak memory" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mib=$((1 << 20))

repeat() { # byte count: that many copies of the byte on standard output
    head -c "$2" /dev/zero | tr '\0' "$1"
}

{ repeat 7 $((256 * mib)); printf '\r\n'; } >"$work/token"
{ printf '2323\r\n\032'; repeat 5 $((256 * mib - 7)); } >"$work/accepted"
printf '2323\r\n' >"$work/line"

# Seconds for `runs` runs of the command with the file on standard input.
seconds() { # runs file command...
    local runs=$1 file=$2
    shift 2
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; ++i)); do "$@" <"$file" >/dev/null || true; done
    end=$(date +%s%N)
    echo "$(((end - start) / 1000))"
}

best() { # runs file command...: the best of five, in microseconds
    local best=
    for _ in 1 2 3 4 5; do
        local t
        t=$(seconds "$@")
        [[ -z $best || $t -lt $best ]] && best=$t
    done
    echo "$best"
}

peakKiB() { # file command...
    local file=$1
    shift
    "$gnuTime" -f %M -o "$work/peak" "$@" <"$file" >/dev/null || true
    tail -1 "$work/peak"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
inSeconds() { awk -v a="$1" 'BEGIN { printf "%.3f", a / 1e6 }'; }

echo "| input | validator | cat | time ratio | validator peak | cat peak | memory ratio |"
echo "|---|---|---|---|---|---|---|"
for row in "256 MiB single token:token:1" "256 MiB accepted, junk after 0x1A:accepted:1" "2323 CR LF, 1000 runs:line:1000"; do
    IFS=: read -r name file runs <<<"$row"
    v=$(best "$runs" "$work/$file" "$validator")
    c=$(best "$runs" "$work/$file" cat)
    vm=$(peakKiB "$work/$file" "$validator")
    cm=$(peakKiB "$work/$file" cat)
    printf '| %s | %s s | %s s | %s | %s KiB | %s KiB | %s |\n' "$name" \
        "$(inSeconds "$v")" "$(inSeconds "$c")" "$(ratio "$v" "$c")" "$vm" "$cm" "$(ratio "$vm" "$cm")"
done

echo
echo "| 1 GiB through a pipe | validator peak | verdict |"
echo "|---|---|---|"
streamed() { # name command-that-writes-the-input
    local name=$1
    shift
    local out
    out=$("$@" | "$gnuTime" -f %M -o "$work/peak" "$validator" | head -c 60) || true
    printf '| %s | %s KiB | %s |\n' "$name" "$(tail -1 "$work/peak")" "${out:-accepted}"
}
streamed "token" repeat 7 $((1024 * mib))
streamed "blanks before the number" repeat ' ' $((1024 * mib))
streamed "blanks after the number" sh -c "printf 5; head -c $((1024 * mib)) /dev/zero | tr '\\0' '\\t'"
streamed "data after the line end" sh -c "printf '5\\r\\n'; head -c $((1024 * mib)) /dev/zero | tr '\\0' 5"
streamed "data after 0x1A" sh -c "printf '5\\r\\n\\032'; head -c $((1024 * mib)) /dev/zero"
