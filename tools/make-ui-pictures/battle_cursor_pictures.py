"""The battle cursor's pictures and tile-object definitions, drawn from plain shapes (called by
make_ui_pictures.py; run alone it writes only these into the assets folder given, default assets/).

  cursor/door_icon.png                       24 x 24 door icon shown above the mouse over a door that can
                                             be opened: a brown door in a light frame, its knob yellow
  tiles/selectTileCircle<Side>.png           72 x 36 tile marker of a character: a ring flat on the floor,
                                             white (Neutral), red (Enemy) or green (Friendly)
  tiles/selectTile3x3<Side>.png              216 x 108 marker of a vehicle or an area attack: the outline
                                             of a 3 x 3 tile diamond in the same colours
  tiles/crosshairs/*.png                     the nineteen crosshairs: four sizes of the fire crosshair (a
                                             ring with four ticks, 48, 40, 32 and 24 pixels) in orange and
                                             in dark grey ("black", an improper target); the burst
                                             crosshair (three rings) in orange and grey; the melee (a
                                             cross of blades), heal (a plus), grenade (a ring of dots) and
                                             explosive (a ring round a diamond) crosshairs in orange and
                                             dark grey; the invalid-target crosshair (a red ring with a
                                             bar)
  tiles/accuracyempty.png, accuracyprop.png, 72 x 36 line-of-fire tiles: a faint white diamond (the shot
  accuracyblock.png                          keeps its accuracy), a yellow one (accuracy lost or out of
                                             range), a red one (the line is stopped)

Every marker and crosshair comes with its tile-object definition "<name>_spectre.xml" beside it, pinned by
the middle of the picture to the tile's point; the marks take no damage and block nothing.
"""
import math
import os
import sys

TILE_W = 72
TILE_H = 36

SIDES = {
    "Neutral": (235, 235, 235),
    "Enemy": (230, 50, 40),
    "Friendly": (60, 210, 80),
}
VALID = (250, 160, 30)
IMPROPER = (45, 45, 50)
BURST_GREY = (140, 140, 145)
INVALID = (220, 30, 30)
FIRE_SIZES = {"large": 48, "medium": 40, "small": 32, "verysmall": 24}

DEFINITION = """<?xml version="1.0" encoding="UTF-8"?>
<!-- {comment} Drawn by tools/make-ui-pictures/battle_cursor_pictures.py. -->
<spectre id="{name}" width="1" height="1">
  <state id="default" name="{name}" pivotX="{pivot_x}" pivotY="{pivot_y}" hp="0" pathScore="1"
         visibilityScore="1" bulletScore="1">
    <image src="tiles/{name}.png"/>
  </state>
</spectre>
"""

CLEAR = (0, 0, 0, 0)


def diamond_depth(x, y, width, height):
    """How far inside the diamond that fills the picture the pixel lies, in pixels along a row (< 0 out)."""
    cx = width / 2.0
    cy = height / 2.0
    inside = 1.0 - abs(x + 0.5 - cx) / cx - abs(y + 0.5 - cy) / cy
    return inside * height / 2.0


def floor_ring(colour):
    def pixel(x, y):
        # An ellipse flattened like the floor, its rim 2.5 pixels wide and a faint fill inside.
        u = (x + 0.5 - TILE_W / 2.0) / (TILE_W / 2.0 - 4)
        v = (y + 0.5 - TILE_H / 2.0) / (TILE_H / 2.0 - 2)
        r = math.hypot(u, v)
        if 0.86 <= r <= 1.0:
            return colour + (255,)
        if r < 0.86:
            return colour + (36,)
        return CLEAR
    return pixel


def square_outline(colour):
    width, height = 3 * TILE_W, 3 * TILE_H

    def pixel(x, y):
        depth = diamond_depth(x, y, width, height)
        if depth < 0:
            return CLEAR
        if depth < 2.0:
            return colour + (255,)
        return colour + (28,)
    return pixel


def line_tile(colour, fill_alpha):
    def pixel(x, y):
        depth = diamond_depth(x, y, TILE_W, TILE_H)
        if depth < 0:
            return CLEAR
        if depth < 1.5:
            return colour + (200,)
        return colour + (fill_alpha,)
    return pixel


def ring_with_ticks(size, colour):
    c = size / 2.0
    radius = c - 4

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(dx, dy)
        ring = abs(r - radius) <= 1.5
        # Ticks point in from the ring on the four sides.
        tick = (abs(dx) <= 1.0 and radius * 0.45 <= abs(dy) <= c - 1) or \
               (abs(dy) <= 1.0 and radius * 0.45 <= abs(dx) <= c - 1)
        return colour + (255,) if ring or tick else CLEAR
    return pixel


def burst(colour):
    size = 48

    def pixel(x, y):
        for cx, cy in ((16, 28), (32, 28), (24, 15)):
            if abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - 8) <= 1.3:
                return colour + (255,)
        return CLEAR
    return size, pixel


def melee(colour):
    size = 48

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        on_blade = abs((px - py)) <= 2.0 or abs(px + py - size) <= 2.0
        inside = 8 <= px <= size - 8 and 8 <= py <= size - 8
        return colour + (255,) if on_blade and inside else CLEAR
    return size, pixel


def heal(colour):
    size = 48

    def pixel(x, y):
        px, py = x + 0.5 - 24, y + 0.5 - 24
        plus = (abs(px) <= 4 and abs(py) <= 16) or (abs(py) <= 4 and abs(px) <= 16)
        rim = (abs(px) <= 6 and abs(py) <= 18) or (abs(py) <= 6 and abs(px) <= 18)
        if plus:
            return colour + (255,)
        if rim:
            return (255, 255, 255, 200)
        return CLEAR
    return size, pixel


def grenade(colour):
    size = 48

    def pixel(x, y):
        dx, dy = x + 0.5 - 24, y + 0.5 - 24
        for k in range(8):
            a = k * math.pi / 4
            if math.hypot(dx - 18 * math.cos(a), dy - 18 * math.sin(a)) <= 3.0:
                return colour + (255,)
        if math.hypot(dx, dy) <= 3.0:
            return colour + (255,)
        return CLEAR
    return size, pixel


def explosive(colour):
    size = 48

    def pixel(x, y):
        dx, dy = x + 0.5 - 24, y + 0.5 - 24
        if abs(math.hypot(dx, dy) - 20) <= 1.5:
            return colour + (255,)
        if abs(abs(dx) + abs(dy) - 10) <= 1.5:
            return colour + (255,)
        return CLEAR
    return size, pixel


def invalid_target():
    size = 40

    def pixel(x, y):
        dx, dy = x + 0.5 - 20, y + 0.5 - 20
        r = math.hypot(dx, dy)
        ring = abs(r - 16) <= 2.0
        bar = abs(dx - dy) <= 2.5 and r <= 16
        return INVALID + (255,) if ring or bar else CLEAR
    return size, pixel


def door_icon(x, y):
    frame = 5 <= x <= 18 and 2 <= y <= 22
    door = 7 <= x <= 16 and 4 <= y <= 22
    knob = 13 <= x <= 14 and 12 <= y <= 13
    if knob:
        return (250, 220, 60, 255)
    if door:
        return (130, 80, 40, 255)
    if frame:
        return (230, 230, 220, 255)
    return CLEAR


def write_mark(write_png, p, name, width, height, pixel, comment):
    write_png(p("tiles", name + ".png"), width, height, pixel)
    with open(p("tiles", name + "_spectre.xml"), "w") as out:
        out.write(DEFINITION.format(comment=comment, name=name, pivot_x=width // 2, pivot_y=height // 2))


def write_battle_cursor_pictures(write_png, p):
    write_png(p("cursor", "door_icon.png"), 24, 24, door_icon)
    for side, colour in SIDES.items():
        write_mark(write_png, p, "selectTileCircle" + side, TILE_W, TILE_H, floor_ring(colour),
                   "The cursor's marker of a character ({}).".format(side.lower()))
        write_mark(write_png, p, "selectTile3x3" + side, 3 * TILE_W, 3 * TILE_H, square_outline(colour),
                   "The cursor's marker of a vehicle or an area attack ({}).".format(side.lower()))
    for size_name, size in FIRE_SIZES.items():
        write_mark(write_png, p, "crosshairs/" + size_name + "firecrosshair", size, size,
                   ring_with_ticks(size, VALID), "The fire crosshair ({}).".format(size_name))
        write_mark(write_png, p, "crosshairs/" + size_name + "blackfirecrosshair", size, size,
                   ring_with_ticks(size, IMPROPER), "The fire crosshair over an improper target ({}).".format(size_name))
    for name, colour in (("BurstCrosshair", VALID), ("BurstCrosshairGrey", BURST_GREY)):
        size, pixel = burst(colour)
        write_mark(write_png, p, "crosshairs/" + name, size, size, pixel, "The burst crosshair.")
    for kind, shape in (("melee", melee), ("heal", heal), ("grenade", grenade), ("explosive", explosive)):
        for stem, colour in (("largefirecrosshair_", VALID), ("largeblackfirecrosshair_", IMPROPER)):
            size, pixel = shape(colour)
            write_mark(write_png, p, "crosshairs/" + stem + kind, size, size, pixel,
                       "The {} crosshair.".format(kind))
    size, pixel = invalid_target()
    write_mark(write_png, p, "crosshairs/invalidtargetcrosshair", size, size, pixel,
               "The crosshair over a tile that cannot be attacked.")
    write_png(p("tiles", "accuracyempty.png"), TILE_W, TILE_H, line_tile((255, 255, 255), 30))
    write_png(p("tiles", "accuracyprop.png"), TILE_W, TILE_H, line_tile((250, 210, 40), 70))
    write_png(p("tiles", "accuracyblock.png"), TILE_W, TILE_H, line_tile((230, 40, 30), 90))


if __name__ == "__main__":
    from make_ui_pictures import write_png
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets")
    write_battle_cursor_pictures(write_png, lambda *parts: os.path.join(assets, *parts))
