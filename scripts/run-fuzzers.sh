#!/bin/sh
# Runs every libFuzzer target of build dir $1 for $2 seconds each, $3 targets at
# a time (the processor count by default), starting from the seed corpus in
# Tests/Data/fuzz. New inputs go to a scratch copy, so the repository's seeds
# stay as committed. A crash, leak or over-read fails the run, and the end of
# the failing target's output is shown.
#
# The targets are the ones the build lists in Tests/Fuzz/fuzzers.txt: the same
# build folder holds the test executables, which are not fuzzers.
set -eu

# One target: the scratch folder, the seconds it runs, its path and its seeds.
if [ "${1:-}" = "--one" ]; then
    scratch="$2"
    seconds="$3"
    exe="$4"
    seeds="$5"
    name="$(basename "$exe")"
    work="$scratch/$name"
    mkdir -p "$work"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
    if "$exe" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$scratch/$name-" "$work" \
        >"$scratch/$name.log" 2>&1; then
        echo "fuzzed $name for ${seconds}s"
        exit 0
    fi
    # Whole, so parallel targets never interleave their output.
    { tail -n 60 "$scratch/$name.log"; echo "$name failed"; } >"$scratch/$name.failure"
    cat "$scratch/$name.failure"
    exit 1
fi

build="$1"
seconds="$2"
jobs="${3:-$(nproc)}"
root="$(cd "$(dirname "$0")/.." && pwd)"
list="$build/Tests/Fuzz/fuzzers.txt"

if [ ! -f "$list" ]; then
    echo "run-fuzzers: $list is missing; build the fuzzers first (make fuzz-build)" >&2
    exit 1
fi

corpus_for() {
    case "$1" in
        FuzzXmlDataObject) echo xml ;;
        FuzzIniDataObject) echo ini ;;
        FuzzMemDataObjectBinary) echo binary ;;
        *) echo "$1" ;;
    esac
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

count=0
: >"$scratch/targets"
while IFS= read -r exe; do
    [ -n "$exe" ] || continue
    if [ ! -x "$exe" ]; then
        echo "run-fuzzers: $exe is not built" >&2
        exit 1
    fi
    name="$(basename "$exe")"
    printf '%s\n%s\n' "$exe" "$root/Tests/Data/fuzz/$(corpus_for "$name")" >>"$scratch/targets"
    count=$((count + 1))
done <"$list"

echo "fuzzing $count targets for ${seconds}s each, $jobs at a time"
# Every target runs even when one fails, so one run names every failure.
if ! xargs -d '\n' -n 2 -P "$jobs" "$0" --one "$scratch" "$seconds" <"$scratch/targets"; then
    echo "fuzzing failed:$(cd "$scratch" && for f in *.failure; do printf ' %s' "${f%.failure}"; done)"
    exit 1
fi
