#!/bin/sh
# Runs every libFuzzer target of build dir $1 for $2 seconds each, starting from
# the seed corpus in Tests/Data/fuzz. New inputs go to a scratch copy, so the
# repository's seeds stay as committed. A crash, leak or over-read fails the run.
set -eu
build="$1"
seconds="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"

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

for exe in "$build"/Tests/Fuzz/Fuzz*; do
    [ -x "$exe" ] || continue
    name="$(basename "$exe")"
    seeds="$root/Tests/Data/fuzz/$(corpus_for "$name")"
    work="$scratch/$name"
    mkdir -p "$work"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
    echo "fuzzing $name for ${seconds}s"
    "$exe" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$scratch/$name-" "$work" \
        >"$scratch/$name.log" 2>&1 || { tail -n 60 "$scratch/$name.log"; echo "$name failed"; exit 1; }
done
