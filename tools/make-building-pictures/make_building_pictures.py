#!/usr/bin/env python3
"""Draws the pieces of the base layout thumbnail (the buildings themselves are rendered in Blender by
render_buildings.py; the flat pictures below are drawn only with --flat, for a machine without Blender).

Usage: tools/make-building-pictures/make_building_pictures.py [assets folder]   (default: the repository's assets/)

The names come from buildings.xml, so a new row gets its pictures when this runs again:
  "Texture"                    the finished building, 64 pixels per cell of its "Size" (width;height)
  "Texture" + "_cons"          the same under construction: scaffolding over a paler shape
  "Texture" + "_side"          the building turned a quarter (width and height exchanged)
  "Texture" + "_side_cons"     the turned building under construction
  uitextures/buildings/tnWxH and tnWxHuc, W and H 1 or 2: the thumbnail pieces, 5 pixels per cell and one more,
                               so that a piece covers its cells and the grid lines around them
Every picture is drawn here from plain shapes; nothing is taken from elsewhere.
"""
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "make-ui-pictures"))
sys.path.insert(0, os.path.join(HERE, "..", "make-stock-pictures"))
from make_ui_pictures import clamp, write_png  # noqa: E402
from make_stock_pictures import worksheet  # noqa: E402

CELL = 64
PIECE_CELL = 5
FINISHED_PIECE = (60, 140, 220, 255)
BUILDING_PIECE = (220, 180, 40, 255)
OUTLINE = (20, 20, 20, 255)


def colour_of(name):
    """A steady colour for a name."""
    digest = hashlib.sha1(name.encode()).digest()
    return tuple(70 + digest[i] % 150 for i in range(3))


def building(width, height, colour, under_construction):
    """A roof seen from above with a darker rim; under construction paler, with diagonal scaffolding."""
    rim = 4

    def pixel(x, y):
        edge = x < rim or y < rim or x >= width - rim or y >= height - rim
        shade = 0.6 if edge else 1.0
        if under_construction:
            if (x + y) % 16 < 3 or (x - y) % 16 < 3:
                return (90, 70, 40, 255)
            return tuple(clamp(160 + c * 0.3) for c in colour) + (255,)
        return tuple(clamp(c * shade) for c in colour) + (255,)

    return pixel


def piece(width, height, fill):
    """A thumbnail piece: an outline on the grid lines around a filled block."""
    def pixel(x, y):
        if x == 0 or y == 0 or x == width - 1 or y == height - 1:
            return OUTLINE
        return fill

    return pixel


def save(folder, name, width, height, pixel):
    path = os.path.join(folder, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, width, height, pixel)


def main():
    args = [a for a in sys.argv[1:] if a != "--flat"]
    folder = args[0] if args else os.path.join(HERE, "..", "..", "assets")
    for row in worksheet(os.path.join(folder, "buildings.xml")) if "--flat" in sys.argv else []:
        texture = row.get("Texture", "")
        if not texture:
            continue
        try:
            cells_x, cells_y = (int(v) for v in row.get("Size", "1;1").split(";"))
        except ValueError:
            cells_x, cells_y = 1, 1
        colour = colour_of(row.get("Name", texture))
        for suffix, (w, h) in (("", (cells_x, cells_y)), ("_side", (cells_y, cells_x))):
            save(folder, texture + suffix, w * CELL, h * CELL, building(w * CELL, h * CELL, colour, False))
            save(folder, texture + suffix + "_cons", w * CELL, h * CELL, building(w * CELL, h * CELL, colour, True))
    for w in (1, 2):
        for h in (1, 2):
            size = (w * PIECE_CELL + 1, h * PIECE_CELL + 1)
            save(folder, "uitextures/buildings/tn%dx%d" % (w, h), *size, piece(*size, FINISHED_PIECE))
            save(folder, "uitextures/buildings/tn%dx%duc" % (w, h), *size, piece(*size, BUILDING_PIECE))


if __name__ == "__main__":
    main()
