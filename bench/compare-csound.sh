#!/usr/bin/env bash
# The demo instrument against an equivalent Csound instrument, in one run on this machine: renders
# poly16.mid through the demo with polyphony 32 (44.1 kHz, host blocks of 64) and lets Csound
# render poly16.csd, alternating, and prints the ratio of the medians of their processor times.
# Usage: bench/compare-csound.sh [RUNS]   (5 by default; builds the plug-in and tool first)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
command -v csound >/dev/null || {
  sudo=""; [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq csound >/dev/null
}
# A build tree that exists keeps its settings (a developer's, with the benchmarks); a fresh
# clone gets one without them.
if [[ -f build/CMakeCache.txt ]]; then
  cmake --build build -j2 --target Quorvel quorvel
else
  QV_TARGETS="Quorvel quorvel" scripts/build.sh build -DQV_BENCH=OFF
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed 's/values: {Polyphony: 8}/values: {Polyphony: 32}/' examples/subtractive.yaml > "$work/demo32.yaml"
# The patch source names its skin folder relative to itself.
ln -s "$PWD/examples/skins" "$work/skins"
build/quorvel build "$work/demo32.yaml" -o "$work/Demo32.dat" >/dev/null
build/quorvel bundle build/Quorvel.so "$work/Demo32.dat" -o "$work/Demo32.so" >/dev/null

# Processor time (user + system) of one command, in seconds.
cpu() { /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1; awk '{print $1 + $2}' "$work/time"; }
median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

: > "$work/q"; : > "$work/c"
for ((i = 0; i < runs; ++i)); do
  cpu build/quorvel render "$work/Demo32.so" --midi bench/poly16.mid --seconds 60 --rate 44100 --block 64 \
    -o "$work/q.wav" >> "$work/q"
  cpu csound -d -m0 -o "$work/c.wav" bench/poly16.csd >> "$work/c"
done
q=$(median < "$work/q"); c=$(median < "$work/c")
awk -v q="$q" -v c="$c" 'BEGIN {printf "quorvel %.2f s, csound %.2f s (medians of processor time), ratio %.3f\n", q, c, q / c}'
