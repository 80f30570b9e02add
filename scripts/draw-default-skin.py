#!/usr/bin/env python3
"""Draws the skin "default" that the examples carry: a brushed-metal background, knobs,
sliders, buttons, an LED and the pieces of a group box's lines, with their masks and
descriptions, and the fonts in global.txt. Everything is computed here, so the pictures can be
drawn again after a change: python3 scripts/draw-default-skin.py [FOLDER]"""

import math
import os
import struct
import sys

FOLDER = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "examples", "skins", "default")


def write_bmp(path, width, height, pixel):
    """An uncompressed 24-bit BMP; pixel(x, y) gives (r, g, b) with y from the top."""
    row_bytes = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        data += row + bytes(row_bytes - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_text(path, text):
    with open(path, "w") as f:
        f.write(text)


def clamp(v):
    return max(0, min(255, int(round(v))))


def coverage(inside, x, y, samples=4):
    """The share of the pixel (x, y) for which inside(px, py) holds, from a grid of samples."""
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def picture(name, width, height, colour, opacity=None, description=None):
    """Writes NAME.bmp from colour(x, y), NAME_mask.bmp from opacity(x, y) (0...1) and NAME.txt."""
    write_bmp(os.path.join(FOLDER, name + ".bmp"), width, height, colour)
    if opacity is not None:
        def mask(x, y):
            t = clamp(255 * (1 - opacity(x, y)))
            return (t, t, t)
        write_bmp(os.path.join(FOLDER, name + "_mask.bmp"), width, height, mask)
    if description is not None:
        write_text(os.path.join(FOLDER, name + ".txt"), description)


def background():
    def colour(x, y):
        # Brushed metal: fine horizontal streaks that repeat with the 64-pixel tile.
        streak = (math.sin(y * 2.1) * 3 + math.sin(y * 0.7 + 1.3) * 2 + math.sin((x + y * 5) * 0.098) * 1.5)
        return (clamp(52 + streak), clamp(57 + streak), clamp(66 + streak))
    picture("background", 64, 64, colour)


def knob(name, size, frames):
    radius = size / 2 - 1.5
    centre = size / 2

    def colour(x, y):
        frame = y // size
        fy = y % size
        angle = math.radians(-135 + 270 * frame / (frames - 1))
        dx, dy = x + 0.5 - centre, fy + 0.5 - centre
        distance = math.hypot(dx, dy)
        # Lit from the top left, with a light rim and a pointer.
        shade = 150 - 40 * (dx + dy) / size - 25 * distance / radius
        rim = coverage(lambda px, py: radius - 1.6 <= math.hypot(px - centre, py - centre) <= radius, x, fy)
        along = dx * math.sin(angle) - dy * math.cos(angle)
        across = dx * math.cos(angle) + dy * math.sin(angle)
        pointer = 1.0 if (radius * 0.25 <= along <= radius - 2 and abs(across) <= 1.0) else 0.0
        level = shade * (1 - rim) + 205 * rim
        r = level * (1 - pointer) + 250 * pointer
        g = level * (1 - pointer) + 170 * pointer
        b = level * (1 - pointer) + 60 * pointer
        return (clamp(r * 0.9), clamp(g * 0.93), clamp(b))

    def opacity(x, y):
        return coverage(lambda px, py: math.hypot(px - centre, py - (y // size) * size - centre) <= radius, x, y)

    picture(name, size, size * frames, colour, opacity,
            "type knob\nframe_size %d %d\nmouse_response vertical\n" % (size, size))


def slider(name, horizontal):
    length, thick, handle = 100, 20, 10
    width, height = (length + handle, thick) if horizontal else (thick, length + handle)

    def parts(x, y):
        # The track fills the first frame; the handle lies beside it (right or below).
        along, across = (x, y) if horizontal else (y, x)
        return along >= length, along, across

    def colour(x, y):
        is_handle, along, across = parts(x, y)
        if is_handle:
            edge = across in (0, thick - 1) or along in (length, length + handle - 1)
            return (120, 126, 136) if edge else (200, 204, 210)
        groove = abs(across - thick / 2 + 0.5) <= 1.5
        return (20, 22, 26) if groove else (70, 75, 84)

    def opacity(x, y):
        is_handle, along, across = parts(x, y)
        if is_handle:
            return 1.0
        return 1.0 if abs(across - thick / 2 + 0.5) <= 3.5 else 0.0

    frame = (length, thick) if horizontal else (thick, length)
    handle_rect = (length, 0, length + handle, thick) if horizontal else (0, length, thick, length + handle)
    picture(name, width, height, colour, opacity,
            "type slider\nframe_size %d %d\nhandle_rect %d %d %d %d\nhandle_range 0 %d\norientation %s\n"
            % (frame + handle_rect + (length - handle, "horizontal" if horizontal else "vertical")))


def button(name, size):
    def colour(x, y):
        on = y >= size
        fy = y % size
        edge = x in (0, size - 1) or fy in (0, size - 1)
        if edge:
            return (30, 32, 36)
        light = (x + fy) < size
        base = 150 if on else 110
        if on:
            return (clamp(base + 60), clamp(base + 20), 40)
        return (clamp(base + (25 if light else 0)),) * 3

    picture(name, size, size * 2, colour, None,
            "type button\nframe_size %d %d\nmouse_response click\n" % (size, size))


def led(name, size):
    centre = size / 2
    radius = size / 2 - 1

    def colour(x, y):
        on = y >= size
        fy = y % size
        glow = 1 - min(1, math.hypot(x + 0.5 - centre + 1, fy + 0.5 - centre + 1) / radius)
        if on:
            return (clamp(180 + 75 * glow), clamp(30 + 150 * glow), clamp(20 + 60 * glow))
        return (clamp(60 + 40 * glow), clamp(20 + 20 * glow), 20)

    def opacity(x, y):
        return coverage(lambda px, py: math.hypot(px - centre, py - (y // size) * size - centre) <= radius, x, y)

    picture(name, size, size * 2, colour, opacity, "type animated\nframe_size %d %d\n" % (size, size))


def lines():
    frame, edge, cap = 16, 2, 3
    size = frame + edge
    line = (150, 156, 166)

    def on_line(x, y):
        if y >= frame:  # the horizontal strip below the frame, with its end caps
            return True
        if x >= frame:  # the vertical strip beside it
            return True
        # A rounded rectangle two pixels thick around the frame: its quadrants are the corners.
        r = 6
        cx = min(max(x + 0.5, r), frame - r)
        cy = min(max(y + 0.5, r), frame - r)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        return r - 2 <= d <= r + 0.01 and (x + 0.5 < r or x + 0.5 > frame - r or y + 0.5 < r or y + 0.5 > frame - r)

    def colour(x, y):
        return line if on_line(x, y) else (0, 0, 0)

    def opacity(x, y):
        return 1.0 if on_line(x, y) else 0.0

    picture("lines", size, size, colour, opacity, "frame_size %d %d\nline_end_length %d\n" % (frame, frame, cap))


def fonts():
    categories = [
        ("control_label", "Arial", 11, "#D8D0C8"),
        ("module_title", "Arial", 13, "#F0F0F0"),
        ("control_edit", "Arial", 11, "#000000"),
        ("panel_group", "Arial", 11, "#C0B8B0"),
        ("switch_label", "Arial", 11, "#D8D0C8"),
        ("selector_text", "Arial", 11, "#30C0F0"),
        ("tty", "'Courier New'", 12, "#60FF60"),
    ]
    text = "; The fonts of the skin \"default\". Colours are #BBGGRR.\n"
    for category, face, size, colour in categories:
        text += "\nFONT_CATEGORY %s\nfont-family %s, sans-serif\nfont-size %d\nfont-color %s\n" % (category, face, size, colour)
    write_text(os.path.join(FOLDER, "global.txt"), text)


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    background()
    knob("knob_med", 32, 31)
    knob("knob_sm", 20, 31)
    slider("hslider_med", True)
    slider("vslider_med", False)
    button("button", 20)
    button("button_sm", 14)
    led("led", 12)
    lines()
    fonts()
