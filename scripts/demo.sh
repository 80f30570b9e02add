#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-in, turns the demo patch source into a plug-in that
# carries it, plays that plug-in as a host would for a few seconds, and writes out/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Only what the demo plays: the plug-in and the tool, not the tests.
QV_TARGETS="Quorvel quorvel" scripts/build.sh build -DQV_BENCH=OFF
mkdir -p out
build/quorvel build examples/subtractive.yaml -o out/Demo.dat
build/quorvel bundle build/Quorvel.so out/Demo.dat -o out/Demo.so
build/quorvel info out/Demo.so
build/quorvel render out/Demo.so --midi examples/subtractive.mid -o out/demo.wav
