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
#   QV_ARDOUR_RENDER=export  (the default) Ardour's export of the range inside the session, as a
#                          user exports. Ardour 7.3 itself corrupts its heap now and then when an
#                          export ends, with no plug-in in the session at all: such runs fail
#                          without any fault of ours (QV_ARDOUR_PLUGIN=none shows the rate)
#                    tool    the session is saved and closed, then loaded again and exported by
#                          Ardour's separate export tool (the same export code, hit less often;
#                          the tool also hangs now and then while it starts the export)
#   QV_ARDOUR_PLUGIN=ace   play Ardour's own synthesizer instead of ours, to tell a fault of the
#                          host from one of ours
#   QV_ARDOUR_PLUGIN=none  no plug-in at all: an audio track with nothing on it is exported (what
#                          the export holds is not checked)
#   QV_ARDOUR_WRAP="CMD"   run Ardour's tools under CMD (they are shell scripts around the
#                          programs: "valgrind --trace-children=yes --error-exitcode=9")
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
elif [[ "${QV_ARDOUR_PLUGIN:-}" == none ]]; then
  plugin_name="no plug-in"; plugin_type=none
else
  plugin_name="Subtractive"; plugin_type=LXVST
fi

# Peak of the wave files given, 0 to 1 (16-, 24- or 32-bit integer, or 32-bit float samples);
# empty when one cannot be read.
peak_of() {
  python3 - "$@" <<'EOF' 2>/dev/null
import struct, sys
peak = 0.0
for path in sys.argv[1:]:
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, at + 8)
            if fmt[0] == 0xFFFE:  # extensible: the sub-format's first two bytes say which
                fmt = (struct.unpack_from("<H", data, at + 8 + 24)[0],) + fmt[1:]
        elif tag == b"data":
            samples = data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    kind, bits = fmt[0], fmt[5]
    if kind == 3 and bits == 32:
        values = struct.unpack("<%df" % (len(samples) // 4), samples[:len(samples) // 4 * 4])
        peak = max([peak] + [abs(v) for v in values])
    elif kind == 1:
        width, full = bits // 8, float(1 << (bits - 1))
        for i in range(0, len(samples) - width + 1, width):
            peak = max(peak, abs(int.from_bytes(samples[i:i + width], "little", signed=True)) / full)
    else:
        raise SystemExit(1)
print(f"{peak:.4f}")
EOF
}

render="${QV_ARDOUR_RENDER:-export}"
case "$render" in
  export) how=export ;;
  tool) how=save ;;
  *) echo "QV_ARDOUR_RENDER must be export or tool" >&2; exit 2 ;;
esac

wrap=()
if [[ -n "${QV_ARDOUR_WRAP:-}" ]]; then read -r -a wrap <<<"$QV_ARDOUR_WRAP"; fi

passed=0
failed=0
for ((run = 1; run <= runs; ++run)); do
  session="$work/sessions/run$run"
  exported="$work/export/run$run"
  log="$work/run$run.log"
  mkdir -p "$exported" "$(dirname "$session")"
  # A run that hangs is ended after ten minutes (a run takes seconds), and counts as failed.
  timeout -k 10 600 "${wrap[@]}" ardour7-lua "$here/ardour_session.lua" "$session" "run$run" "$exported" \
    "$plugin_name" "$plugin_type" 2 "$how" >"$log" 2>&1
  status=$?
  if [[ $status -eq 0 && "$render" == tool ]]; then
    # The Lua interface cannot set the session range that the export tool exports; two
    # seconds at 48 kHz in Ardour's time units (282240000 per second) are written in.
    sed -i 's|<Locations/>|<Locations><Location id="990001" name="session" start="a0" end="a564480000" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>|' \
      "$session/run$run.ardour"
    timeout -k 10 600 "${wrap[@]}" ardour7-export -o "$exported/take.wav" "$session" "run$run" >>"$log" 2>&1
    status=$?
    [[ $status -eq 0 ]] && echo closed >>"$log"
  fi
  verdict=""
  if [[ $status -ne 0 ]]; then
    case $status in
      124 | 137) verdict="hung, ended after ten minutes" ;;
      134) verdict="aborted" ;;
      139) verdict="crashed (segmentation fault)" ;;
      *) verdict="exited with $status" ;;
    esac
    abort_text="$(grep -m1 -E 'free\(\)|munmap_chunk|malloc|corrupted|double free|invalid pointer|AddressSanitizer|FAILED' "$log")"
    [[ -n "$abort_text" ]] && verdict="$verdict: $abort_text"
  elif [[ "$(tail -n 3 "$log")" != *closed* ]]; then
    verdict="did not close the session"
  else
    mapfile -t wavs < <(find "$exported" -name '*.wav')
    if [[ ${#wavs[@]} -eq 0 ]]; then
      verdict="no exported wave file"
    else
      peak="$(peak_of "${wavs[@]}")"
      if [[ -z "$peak" ]]; then
        verdict="exported file unreadable"
      elif [[ "$peak" == 0.0000 && "$plugin_type" != none ]]; then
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

echo "ardour sessions with $plugin_name ($render): $passed passed, $failed failed"
[[ $failed -eq 0 ]]
