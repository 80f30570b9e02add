#!/usr/bin/env bash
# Runs every fuzz target of a build for a given time, each starting from a freshly generated seed
# corpus, and fails if any of them finds a crash, a leak, a hang or a sanitizer report.
#
# Usage: tests/fuzz/run_fuzzers.sh BUILD_DIR SECONDS
# A target NAME_fuzz takes its seeds from NAME_seeds in the same folder, when there is one.
# Inputs that fail are kept in BUILD_DIR/fuzz-artifacts/NAME/ for reproduction
# (run NAME_fuzz with the file as its only argument).
# The mutations follow a fixed random seed (FUZZ_SEED, 1 by default), so that a run of this
# script on one machine explores what it explores on another; longer searches for new faults
# set another seed and more time.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi
build=$1
seconds=$2
seed=${FUZZ_SEED:-1}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t targets < <(find "$build" -type f -perm -u+x -name '*_fuzz' | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets under $build (configure with -DQV_FUZZ=ON)" >&2
    exit 1
fi

status=0
for target in "${targets[@]}"; do
    name=$(basename "$target" _fuzz)
    corpus="$work/corpus-$name"
    artifacts="$build/fuzz-artifacts/$name"
    log="$work/$name.log"
    mkdir -p "$corpus" "$artifacts"
    seeds="$(dirname "$target")/${name}_seeds"
    if [ -x "$seeds" ]; then
        "$seeds" "$corpus"
    fi
    echo "fuzzing $name for ${seconds}s from $(find "$corpus" -type f | wc -l) seeds"
    if "$target" -seed="$seed" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
        grep -E '^Done [0-9]+ runs' "$log" || true
    else
        echo "FAILED: $name; its failing input is in $artifacts" >&2
        tail -n 60 "$log" >&2
        cp "$log" "$artifacts/"
        status=1
    fi
done
exit $status
