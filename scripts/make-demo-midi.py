#!/usr/bin/env python3
"""Writes examples/subtractive.mid, the tune the demo plays: four bars of chords (A minor, F,
C, G) held under an eighth-note line, at 120 beats a minute, 480 ticks a quarter note."""
import struct
from pathlib import Path

TICKS = 480
CHORDS = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]
LINE = [69, 72, 76, 72, 69, 72, 76, 79,
        69, 72, 77, 72, 69, 72, 77, 81,
        67, 72, 76, 72, 67, 72, 76, 79,
        67, 71, 74, 71, 67, 71, 74, 79]


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def main():
    events = []  # (tick, order, bytes): note-offs sort before note-ons at the same tick
    for bar, chord in enumerate(CHORDS):
        start = bar * 4 * TICKS
        for note in chord:
            events.append((start, 1, bytes([0x90, note, 80])))
            events.append((start + 4 * TICKS - 20, 0, bytes([0x80, note, 0])))
    for step, note in enumerate(LINE):
        start = step * TICKS // 2
        events.append((start, 1, bytes([0x90, note, 100])))
        events.append((start + TICKS // 2 - 40, 0, bytes([0x80, note, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    track = bytearray(b"\x00\xFF\x51\x03\x07\xA1\x20")  # tempo: 500000 us a quarter note
    now = 0
    for tick, _, message in events:
        track += var_len(tick - now) + message
        now = tick
    track += b"\x00\xFF\x2F\x00"
    data = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS) + b"MTrk" + struct.pack(">I", len(track)) + track
    Path(__file__).resolve().parent.parent.joinpath("examples", "subtractive.mid").write_bytes(data)


if __name__ == "__main__":
    main()
