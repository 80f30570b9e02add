#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-in and shows what a host sees of it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DQV_BENCH=OFF
echo "No demo patch exists yet: the plug-in cannot play a patch until the engine is built."
echo "This is what a host sees of the plug-in without its patch:"
mkdir -p out
cp build/Quorvel.so out/Demo.so
build/quorvel info out/Demo.so || true
