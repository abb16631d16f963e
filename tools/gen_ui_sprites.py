#!/usr/bin/env python3
"""Draws the placeholder sprites of the HUD, the menus and the on-screen controls: one PNG in
assets/ui/ for every sprite name an asset gives an image ("sprite" and the *Sprite fields of the
data). Each is a simple shape in a colour picked by its name (buttons with a glyph, panels,
discs and rings); the same names always give the same pixels.

Run from the repository root: python3 tools/gen_ui_sprites.py
With --check it writes nothing and exits 1 when a committed sprite is missing, left over or
shows other pixels than the generator draws."""

import glob
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ASSETS, "ui")
SIZE = 64
SAMPLES = 2  # per axis, for smoother edges

# name -> (shape, colour, glyph). Shapes: "button" (rounded square), "panel" (rounded, a darker
# band at the bottom), "disc", "ring", "star", "bar", "person" (a bust). Glyphs are drawn in white on buttons.
STYLES = {
    "GasButton": ("button", (60, 170, 80), "up"),
    "BrakeButton": ("button", (200, 60, 50), "down"),
    "HandbrakeButton": ("button", (210, 120, 40), "bars"),
    "LeftButton": ("button", (70, 110, 200), "left"),
    "RightButton": ("button", (70, 110, 200), "right"),
    "NOSButton": ("button", (40, 150, 230), "bolt"),
    "NOSButtonSteeringWheel": ("button", (40, 150, 230), "bolt"),
    "NOSButtonBlue": ("button", (30, 70, 230), "bolt"),
    "NOSButtonRed": ("button", (225, 45, 35), "bolt"),
    "DriftButton": ("button", (130, 70, 200), "tilt"),
    "PauseButton": ("button", (60, 60, 70), "pause"),
    # Buttons that carry their own label: no glyph under the words.
    "Retry": ("button", (230, 150, 30), None),
    "Next": ("button", (60, 170, 80), None),
    "Home": ("button", (70, 110, 200), None),
    "RewardButton": ("button", (240, 190, 40), None),
    "ReviveButton": ("button", (200, 60, 90), None),
    "SkipOverview": ("button", (50, 50, 60), "skip"),
    "SkipCarCutScene": ("button", (50, 50, 60), "skip"),
    "TiltIndication": ("button", (90, 90, 100), "tilt"),
    "JoystickBg": ("ring", (200, 200, 210), None),
    "JoystickHandle": ("disc", (230, 230, 235), None),
    "SteeringWheel": ("ring", (60, 60, 65), None),
    "TimerRing": ("ring", (250, 200, 60), None),
    "spinner": ("ring", (240, 240, 240), "gap"),
    "Coin": ("disc", (245, 190, 40), None),
    "Gem": ("disc", (70, 200, 240), None),
    "TutorialHand": ("button", (245, 150, 40), "up"),
    "Narrator": ("person", (220, 70, 90), None),
    "RankCoin": ("disc", (220, 170, 50), None),
    "PositionBadge": ("disc", (250, 195, 1), None),
    "Star": ("star", (250, 200, 40), None),
    "Trophy": ("cup", (240, 180, 30), None),
    "Victory": ("panel", (250, 190, 40), None),
    "Warning": ("panel", (220, 70, 40), None),
    "NitroBar": ("bar", (40, 150, 230), None),
    "CoinsBar": ("bar", (60, 55, 50), None),
    "ToastGood": ("panel", (50, 160, 80), None),
    "ToastBad": ("panel", (190, 50, 50), None),
    # The reward rows' icons: the finishing place and the time in the air.
    "RankPlace": ("disc", (235, 180, 40), "podium"),
    "RankAirTime": ("disc", (60, 150, 230), "up"),
    # Menus: level cards, currency, buy and select buttons, stat changes, locks, sliders.
    "card": ("panel", (55, 75, 150), None),
    "card_played": ("panel", (60, 140, 90), None),
    "coin": ("disc", (245, 190, 40), "coin"),
    "gem": ("gem", (70, 200, 240), None),
    "btn_gems": ("button", (60, 150, 200), None),
    "btn_coins": ("button", (220, 160, 40), None),
    "btn_select": ("button", (60, 90, 190), None),
    "btn_selected": ("button", (50, 160, 80), None),
    "bar_up": ("bar", (60, 200, 90), None),
    "btn_ad": ("button", (230, 120, 40), "play"),
    "booster_card": ("panel", (70, 60, 120), None),
    "booster_card_on": ("panel", (60, 150, 90), None),
    "bar_down": ("bar", (210, 70, 60), None),
    "Lock": ("lock", (235, 235, 240), None),
    "SliderHandle": ("disc", (240, 240, 245), None),
    "SliderFill": ("bar", (240, 200, 40), None),
    # The control schemes, as pictures of what the player does.
    "SchemeTilt": ("button", (60, 70, 90), "tilt"),
    "SchemeTiltIcons": ("button", (60, 70, 90), "tilt_icons"),
    "SchemeButtons": ("button", (60, 70, 90), "arrows"),
    "SchemeTap": ("button", (60, 70, 90), "tap"),
    # The environments' previews on the level information.
    "map_beach": ("map", (80, 170, 200), (235, 210, 150)),
    "map_winter": ("map", (200, 220, 240), (120, 140, 170)),
    "map_desert": ("map", (235, 180, 100), (150, 110, 70)),
    "map_nightbeach": ("map", (25, 35, 80), (240, 210, 120)),
    "map_stunt": ("map", (90, 90, 110), (240, 120, 40)),
    "map_airborne": ("map", (120, 180, 240), (240, 240, 250)),
    "map_endless": ("map", (70, 120, 60), (70, 72, 78)),
}
PANEL = ("panel", (40, 44, 56), None)


def sprite_names():
    """Every sprite name the assets give an image, sorted: names with a folder in them are not
    sprite names the game can draw and are left out."""
    names = set()

    def visit(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if isinstance(value, str) and (key == "sprite" or "Sprite" in key):
                    if value and "/" not in value and "\\" not in value and ".." not in value:
                        names.add(value)
                elif isinstance(value, list) and "Sprite" in key:
                    # A list of sprite names (the reward rows' icons, the maps).
                    for item in value:
                        if isinstance(item, str) and item and "/" not in item and ".." not in item:
                            names.add(item)
                else:
                    visit(value)
        elif isinstance(node, list):
            for item in node:
                visit(item)

    for path in sorted(glob.glob(os.path.join(ASSETS, "**", "*.json"), recursive=True)):
        with open(path) as f:
            try:
                visit(json.load(f))
            except ValueError as e:
                sys.exit(f"{path}: not JSON ({e})")
    return sorted(names)


def rounded_box(x, y, half_w, half_h, radius):
    """Signed distance from (x, y) (centred) to a rounded box; negative inside."""
    qx, qy = abs(x) - half_w + radius, abs(y) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def in_triangle(p, a, b, c):
    def side(p1, p2, p3):
        return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def glyph(name, x, y):
    """Whether the white glyph covers (x, y), in -1..1 with y up."""
    if name == "podium":
        return ((abs(x) < 0.17 and -0.45 < y < 0.25) or (-0.5 < x < -0.17 and -0.45 < y < 0.0) or
                (0.17 < x < 0.5 and -0.45 < y < -0.15))
    if name == "coin":
        return abs(x) < 0.09 and abs(y) < 0.45
    if name == "tilt_icons":
        return glyph("tilt", x, y + 0.15) or (abs(y - 0.45) < 0.1 and 0.25 < abs(x) < 0.5)
    if name == "arrows":
        return (in_triangle((x, y), (-0.15, -0.3), (-0.15, 0.3), (-0.6, 0.0)) or
                in_triangle((x, y), (0.15, -0.3), (0.15, 0.3), (0.6, 0.0)))
    if name == "tap":
        return math.hypot(x, y - 0.25) < 0.2 or (abs(x) < 0.09 and -0.5 < y < 0.25) or (
            abs(y + 0.25) < 0.09 and -0.3 < x < 0.3)
    if name == "up":
        return in_triangle((x, y), (-0.45, -0.3), (0.45, -0.3), (0.0, 0.45))
    if name == "down":
        return in_triangle((x, y), (-0.45, 0.3), (0.45, 0.3), (0.0, -0.45))
    if name == "left":
        return in_triangle((x, y), (0.3, -0.45), (0.3, 0.45), (-0.45, 0.0))
    if name in ("right", "play"):
        return in_triangle((x, y), (-0.3, -0.45), (-0.3, 0.45), (0.45, 0.0))
    if name == "skip":
        return (in_triangle((x, y), (-0.5, -0.4), (-0.5, 0.4), (0.05, 0.0)) or
                in_triangle((x, y), (0.0, -0.4), (0.0, 0.4), (0.55, 0.0)))
    if name == "pause":
        return abs(y) < 0.45 and (0.12 < abs(x) < 0.32)
    if name == "bars":
        return abs(x) < 0.45 and any(abs(y - c) < 0.08 for c in (-0.25, 0.0, 0.25))
    if name == "bolt":
        return (in_triangle((x, y), (-0.05, 0.55), (-0.35, -0.05), (0.1, -0.05)) or
                in_triangle((x, y), (0.05, -0.55), (0.35, 0.05), (-0.1, 0.05)))
    if name == "home":
        return (in_triangle((x, y), (-0.5, 0.05), (0.5, 0.05), (0.0, 0.5)) or
                (abs(x) < 0.32 and -0.45 < y <= 0.05))
    if name == "retry":
        r = math.hypot(x, y)
        return 0.25 < r < 0.42 and not (x > 0 and y > 0)
    if name == "tilt":
        c, s = math.cos(0.35), math.sin(0.35)
        u, v = c * x + s * y, -s * x + c * y
        return abs(u) < 0.5 and abs(v) < 0.12
    return False


STAR = [((0.92 if i % 2 == 0 else 0.4) * math.cos(math.pi / 2 + i * math.pi / 5),
         (0.92 if i % 2 == 0 else 0.4) * math.sin(math.pi / 2 + i * math.pi / 5) - 0.06)
        for i in range(10)]


def star(x, y):
    """Inside the five-pointed star (even-odd rule over its ten corners)."""
    inside = False
    for i in range(len(STAR)):
        (x1, y1), (x2, y2) = STAR[i], STAR[i - 1]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def person(colour, x, y):
    """A bust: a face with hair over a jacket of `colour` (the narrator's picture)."""
    head = math.hypot(x / 0.3, (y - 0.42) / 0.36)
    if head <= 1.0:
        if y > 0.52 or (head > 0.8 and y > 0.25):
            return [70.0, 45.0, 35.0, 255.0]  # hair
        return [240.0, 200.0, 170.0, 255.0]
    if y < 0.08 and math.hypot(x / 0.78, (y + 0.62) / 0.62) <= 1.0 and y > -0.95:
        shade_y = 1.0 + 0.2 * y
        return [min(255.0, c * shade_y) for c in colour] + [255.0]
    return None


def shade(shape, colour, glyph_name, x, y):
    """RGBA (0..255 floats) at (x, y) in -1..1, y up; None where nothing is drawn."""
    if shape == "person":
        return person(colour, x, y)
    r, g, b = colour
    if shape in ("button", "panel", "bar"):
        half_h = 0.45 if shape == "bar" else 0.92
        d = rounded_box(x, y, 0.92, half_h, 0.35 if shape != "bar" else 0.4)
        if d > 0:
            return None
        edge = d > -0.08
        dark = 0.7 if edge or (shape == "panel" and y < -0.55) else 1.0
        light = 1.0 + 0.18 * max(y, 0.0)
        px = [min(255.0, c * dark * light) for c in (r, g, b)]
        if shape == "button" and glyph_name and glyph(glyph_name, x, y):
            px = [250.0, 250.0, 250.0]
        return px + [235.0]
    if shape == "cup":
        # A trophy: a bowl with handles on a stem and a base.
        bowl = y > 0.0 and abs(x) < 0.55 and y < 0.8 and (abs(x) < 0.55 - 0.35 * (0.8 - y))
        handles = 0.0 < y < 0.55 and 0.55 < abs(x) < 0.8 and not (0.12 < y < 0.42 and abs(x) < 0.7)
        stem = -0.45 < y <= 0.05 and abs(x) < 0.12
        base = -0.75 < y <= -0.45 and abs(x) < 0.45
        if not (bowl or handles or stem or base):
            return None
        return [min(255.0, c * (1.0 + 0.2 * y)) for c in (r, g, b)] + [255.0]
    if shape == "lock":
        # A padlock: a shackle over a body with a keyhole.
        shackle = 0.1 < y < 0.75 and 0.22 < math.hypot(x, (y - 0.3) * 1.0) < 0.38 and y > 0.3 or (
            0.1 < y <= 0.3 and 0.22 < abs(x) < 0.38)
        body = -0.75 < y <= 0.1 and abs(x) < 0.55
        hole = math.hypot(x, y + 0.25) < 0.1 or (abs(x) < 0.05 and -0.55 < y < -0.25)
        if not (shackle or body) or (body and hole):
            return None
        return [min(255.0, c * (1.0 + 0.15 * y)) for c in (r, g, b)] + [250.0]
    if shape == "gem":
        if abs(x) + abs(y) * 0.8 > 0.8:
            return None
        light = 1.25 if x < 0 and y > 0 else (0.8 if x > 0 and y < 0 else 1.0)
        return [min(255.0, c * light) for c in (r, g, b)] + [250.0]
    if shape == "map":
        # A preview: the environment's ground with a road looping over it.
        ground, road = colour, glyph_name
        d = rounded_box(x, y, 0.92, 0.92, 0.2)
        if d > 0:
            return None
        ring = abs(math.hypot(x * 1.0, y * 1.4) - 0.55) < 0.09
        return [float(c) for c in (road if ring else ground)] + [255.0]
    if shape in ("disc", "ring"):
        d = math.hypot(x, y)
        if d > 0.95:
            return None
        if shape == "disc" and glyph_name and glyph(glyph_name, x, y):
            return [250.0, 250.0, 250.0, 240.0]
        if shape == "ring":
            if d < 0.7:
                return None
            if glyph_name == "gap" and x > 0 and y > 0:
                return None
        light = 1.0 + 0.2 * y
        edge = 0.8 if d > 0.85 else 1.0
        return [min(255.0, c * light * edge) for c in (r, g, b)] + [240.0]
    if shape == "star":
        if not star(x, y):
            return None
        return [min(255.0, c * (1.0 + 0.15 * y)) for c in (r, g, b)] + [255.0]
    return None


def draw(name):
    shape, colour, glyph_name = STYLES.get(name, PANEL)
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / SIZE) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SAMPLES) / SIZE) * 2
                    c = shade(shape, colour, glyph_name, x, y)
                    if c:
                        a = c[3] / 255.0
                        for i in range(3):
                            acc[i] += c[i] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            rgb = [int(round(acc[i] / acc[3])) if acc[3] > 0 else 0 for i in range(3)]
            row += bytes(rgb + [int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pixels_of(data):
    """The filtered scanlines of a PNG written by png() (compression may differ between zlib
    builds; the pixels may not)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, idat = 8, b""
    while at < len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        kind = data[at + 4:at + 8]
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    try:
        return zlib.decompress(idat)
    except zlib.error:
        return None


def main():
    check = "--check" in sys.argv[1:]
    names = sprite_names()
    wanted = {name + ".png": png(draw(name)) for name in names}
    if check:
        bad = []
        present = set(os.listdir(OUT)) if os.path.isdir(OUT) else set()
        for file, data in sorted(wanted.items()):
            path = os.path.join(OUT, file)
            if file not in present:
                bad.append(file + ": missing")
                continue
            with open(path, "rb") as f:
                if pixels_of(f.read()) != pixels_of(data):
                    bad.append(file + ": differs from what the generator draws")
        bad += [f + ": no asset names this sprite" for f in sorted(present - set(wanted))]
        for line in bad:
            print("assets/ui/" + line)
        sys.exit(1 if bad else 0)
    os.makedirs(OUT, exist_ok=True)
    for file in sorted(set(os.listdir(OUT)) - set(wanted)):
        os.remove(os.path.join(OUT, file))
    for file, data in wanted.items():
        with open(os.path.join(OUT, file), "wb") as f:
            f.write(data)
    print(f"{len(wanted)} sprites in assets/ui")


if __name__ == "__main__":
    main()
