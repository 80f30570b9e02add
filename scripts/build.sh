#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh BUILD_DIR [cmake options...]
# QV_TARGETS="a b" builds only those targets (all of them when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
targets=()
for target in ${QV_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" -j2 "${targets[@]}"
