#!/usr/bin/env bash
# Plays the demo instrument in Ardour 7, headless, many times over: each run creates a session on
# the dummy audio backend, adds a MIDI track with the instrument, a region with two notes,
# exports the first seconds to a wave file, checks that the file is not silent, saves and closes
# the session (ardour_session.lua beside this file does the Ardour side).
#
# Usage: tests/hosts/ardour_session.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  a build tree holding Quorvel.so and quorvel (default: build, built here when it
#              has none yet)
#   RUNS       how many sessions (default 20)
# Environment:
#   QV_ARDOUR_PLUGIN=ace   play Ardour's own synthesizer instead of ours, to tell a fault of the
#                          host from one of ours
#   QV_ARDOUR_WRAP="CMD"   run the Lua tool under CMD (for example "valgrind --error-exitcode=9")
#   QV_KEEP=1              keep the temporary folder (its path is printed)
#
# Exits 0 when every run went through, 1 when any run failed, crashed or exported silence, and
# 0 with a message when Ardour is not installed.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build}"
runs="${2:-20}"

if ! command -v ardour7-lua >/dev/null 2>&1; then
  echo "ardour7-lua not installed, skipped"
  exit 0
fi
scanner=/usr/lib/ardour7/ardour-vst-scanner
if [[ ! -x "$scanner" ]]; then
  echo "ardour-vst-scanner not found beside ardour7-lua" >&2
  exit 1
fi

if [[ ! -x "$build/quorvel" || ! -f "$build/Quorvel.so" ]]; then
  "$repo/scripts/build.sh" "$build" -DQV_BENCH=OFF || exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/qv-ardour.XXXXXX")"
if [[ "${QV_KEEP:-0}" == 1 ]]; then
  echo "temporary folder: $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# The plug-in folder: the demo instrument as a plug-in that carries its patch.
mkdir -p "$work/vst"
"$build/quorvel" build "$repo/examples/subtractive.yaml" -o "$work/Demo.dat" || exit 1
"$build/quorvel" bundle "$build/Quorvel.so" "$work/Demo.dat" -o "$work/vst/Demo.so" || exit 1

# Ardour keeps its settings, its plug-in cache and its scan log under the user's folders; all of
# them go to the temporary folder so that runs never depend on what a user has. The Lua tool
# only reads the plug-in cache and does not scan, so the scanner fills it first.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export LXVST_PATH="$work/vst"
export LD_LIBRARY_PATH="/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
unset VST_PATH
# Ardour takes a cache entry only when it is newer than the plug-in file, to the second.
touch -d '-1 minute' "$work/vst/Demo.so"
if ! "$scanner" -q -f "$work/vst/Demo.so" >"$work/scan.log" 2>&1; then
  echo "Ardour's scanner refused the plug-in:" >&2
  cat "$work/scan.log" >&2
  exit 1
fi

if [[ "${QV_ARDOUR_PLUGIN:-}" == ace ]]; then
  plugin_name="ACE Reasonable Synth"; plugin_type=LV2
else
  plugin_name="Subtractive"; plugin_type=LXVST
fi

# Peak of a 16- or 24-bit PCM wave file, 0 to 1; empty when it cannot be read.
peak_of() {
  python3 - "$1" <<'EOF' 2>/dev/null
import sys, wave
with wave.open(sys.argv[1]) as w:
    width, data = w.getsampwidth(), w.readframes(w.getnframes())
full = float(1 << (8 * width - 1))
peak = 0
for i in range(0, len(data) - width + 1, width):
    peak = max(peak, abs(int.from_bytes(data[i:i + width], "little", signed=True)))
print(f"{peak / full:.4f}")
EOF
}

wrap=()
if [[ -n "${QV_ARDOUR_WRAP:-}" ]]; then read -r -a wrap <<<"$QV_ARDOUR_WRAP"; fi

passed=0
failed=0
for ((run = 1; run <= runs; ++run)); do
  session="$work/sessions/run$run"
  exported="$work/export/run$run"
  log="$work/run$run.log"
  mkdir -p "$exported" "$(dirname "$session")"
  "${wrap[@]}" ardour7-lua "$here/ardour_session.lua" "$session" "run$run" "$exported" \
    "$plugin_name" "$plugin_type" 2 >"$log" 2>&1
  status=$?
  verdict=""
  if [[ $status -ne 0 ]]; then
    case $status in
      134) verdict="aborted" ;;
      139) verdict="crashed (segmentation fault)" ;;
      *) verdict="exited with $status" ;;
    esac
    abort_text="$(grep -m1 -E 'free\(\)|malloc|corrupted|double free|AddressSanitizer|FAILED' "$log")"
    [[ -n "$abort_text" ]] && verdict="$verdict: $abort_text"
  elif [[ "$(tail -n 3 "$log")" != *closed* ]]; then
    verdict="did not close the session"
  else
    wav="$(find "$exported" -name '*.wav' | head -n 1)"
    if [[ -z "$wav" ]]; then
      verdict="no exported wave file"
    else
      peak="$(peak_of "$wav")"
      if [[ -z "$peak" ]]; then
        verdict="exported file unreadable"
      elif [[ "$peak" == 0.0000 ]]; then
        verdict="exported silence"
      fi
    fi
  fi
  if [[ -z "$verdict" ]]; then
    passed=$((passed + 1))
    echo "run $run: ok (peak $peak)"
  else
    failed=$((failed + 1))
    echo "run $run: FAILED, $verdict (log: $log)"
    if [[ "${QV_KEEP:-0}" != 1 ]]; then sed 's/^/    /' "$log" | tail -n 15; fi
  fi
  rm -rf "$session"
done

echo "ardour sessions with $plugin_name: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
