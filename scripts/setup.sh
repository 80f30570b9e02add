#!/usr/bin/env bash
# Installs what building and testing Quorvel needs on a Debian machine, skipping what is there.
# Usage: scripts/setup.sh [--fuzz]   (--fuzz adds clang and its fuzzer runtime)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libyaml-cpp-dev libsndfile1-dev libcairo2-dev libfontconfig-dev libfreetype-dev fonts-liberation2)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
