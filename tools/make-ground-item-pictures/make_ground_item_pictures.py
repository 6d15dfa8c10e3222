#!/usr/bin/env python3
"""Draws the pictures of items lying on the battle map into an assets folder.

Usage: tools/make-ground-item-pictures/make_ground_item_pictures.py [assets folder]
       (default: the repository's assets/)

  grounditemimages/assaultrifle_ammo.png     20 x 20 clip: a dark box with brass rounds; every clip and
                                             rocket lying on the ground shows it
  every "GroundImage" of weapons_gc.xml      a small picture that fits one 72 x 36 tile unscaled, its shape
                                             by the weapon's name: long guns, pistols, grenades, charges,
                                             flares, shields, blades, medical kits; the colour from the name
  every ground "Img" of config.xml's         a heap of scraps: the remains of a destroyed item or corpse
  "DestroyedItems"                           (reddish for a human, greenish for an alien, grey otherwise)
Each picture is opaque over its middle, where the battle map centres it on its tile. Every picture is drawn
here from plain shapes; nothing is taken from elsewhere. render_ground_items.py renders the same pictures from
the stock pictures' models (Blender, run by hand, the pictures committed); this script leaves them as they are
unless "--flat" is given or one is missing.
"""
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "make-ui-pictures"))
from make_ui_pictures import clamp, write_png  # noqa: E402

CLIP_IMAGE = "grounditemimages/assaultrifle_ammo.png"
OUTLINE = (24, 24, 28, 255)
CLEAR = (0, 0, 0, 0)


def colour_of(name):
    """A steady, mid-bright colour for a name."""
    digest = hashlib.sha1(name.encode()).digest()
    return tuple(70 + digest[i] % 150 for i in range(3))


def shaded(colour, factor):
    return tuple(clamp(c * factor) for c in colour) + (255,)


def boxes_picture(width, height, boxes):
    """pixel(x, y) over boxes (x0, y0, x1, y1, colour), the later on top, each with a 1-pixel outline."""
    def pixel(x, y):
        found = CLEAR
        for x0, y0, x1, y1, colour in boxes:
            if x0 <= x < x1 and y0 <= y < y1:
                edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                found = OUTLINE if edge else colour
        return found
    return width, height, pixel


def disc_picture(size, colour, band):
    centre = (size - 1) / 2.0
    radius = size / 2.0

    def pixel(x, y):
        d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
        if d > radius:
            return CLEAR
        if d > radius - 1.5:
            return OUTLINE
        light = 1.15 - 0.35 * (x + y) / (2.0 * size)
        return band if abs(y - centre) < 2 else shaded(colour, light)
    return size, size, pixel


def long_gun(colour):
    body = shaded(colour, 1.0)
    return boxes_picture(64, 24, [
        (2, 8, 20, 16, shaded(colour, 0.7)),      # stock
        (16, 6, 44, 16, body),                     # receiver
        (44, 9, 62, 13, shaded(colour, 0.5)),     # barrel
        (26, 15, 32, 23, shaded(colour, 0.6)),    # grip
        (34, 15, 40, 21, shaded(colour, 0.8)),    # magazine
    ])


def pistol(colour):
    return boxes_picture(32, 24, [
        (4, 6, 28, 13, shaded(colour, 1.0)),
        (6, 12, 13, 22, shaded(colour, 0.7)),
    ])


def grenade(colour):
    return disc_picture(20, colour, shaded(colour, 0.55))


def charge(colour):
    return boxes_picture(28, 20, [
        (2, 4, 26, 18, shaded(colour, 1.0)),
        (10, 1, 18, 5, (200, 40, 40, 255)),
    ])


def flare(colour):
    return boxes_picture(24, 12, [
        (2, 3, 18, 9, shaded(colour, 1.0)),
        (18, 2, 22, 10, (250, 200, 60, 255)),
    ])


def shield(colour):
    return boxes_picture(30, 34, [
        (3, 2, 27, 32, shaded(colour, 1.0)),
        (7, 6, 23, 12, shaded(colour, 1.3)),
    ])


def blade(colour):
    return boxes_picture(48, 12, [
        (2, 3, 14, 9, shaded(colour, 0.6)),
        (14, 4, 46, 8, (200, 205, 215, 255)),
    ])


def medkit(colour):
    white = (235, 235, 235, 255)
    red = (200, 30, 30, 255)
    return boxes_picture(26, 20, [
        (1, 1, 25, 19, white),
        (11, 4, 15, 16, red),
        (7, 8, 19, 12, red),
    ])


def clip(_colour):
    brass = (200, 160, 70, 255)
    return boxes_picture(20, 20, [
        (2, 5, 18, 19, (60, 66, 70, 255)),
        (4, 1, 8, 6, brass),
        (8, 1, 12, 6, brass),
        (12, 1, 16, 6, brass),
        (5, 9, 15, 15, (90, 98, 104, 255)),
    ])


def remains(name):
    """A low heap of scraps whose tint says what was destroyed; the layout follows the name."""
    tint = (150, 60, 50) if "human" in name else (80, 140, 70) if "alien" in name else (120, 120, 125)
    digest = hashlib.sha256(name.encode()).digest()
    boxes = []
    for i in range(7):
        x0 = 2 + digest[i] % 26
        y0 = 4 + digest[i + 7] % 12
        w = 6 + digest[i + 14] % 8
        h = 3 + digest[i] % 4
        boxes.append((x0, y0, x0 + w, y0 + h, shaded(tint, 0.6 + 0.1 * (i % 5))))
    return boxes_picture(40, 22, boxes)


def shape_for(name):
    """The drawing of a weapon's ground picture, chosen by words of its picture name."""
    for word, draw in (("grenade", grenade), ("charge", charge), ("flare", flare), ("shield", shield),
                       ("blade", blade), ("claw", blade), ("medkit", medkit), ("pistol", pistol)):
        if word in name:
            return draw
    return long_gun


def ground_images(assets):
    text = open(os.path.join(assets, "weapons_gc.xml"), encoding="utf-8").read()
    return sorted(set(re.findall(r'<GroundImage\s+name="([^"]+)"', text)))


def remains_images(assets):
    """The ground pictures of config.xml's "DestroyedItems" lists."""
    text = open(os.path.join(assets, "config.xml"), encoding="utf-8").read()
    section = re.search(r"<DestroyedItems>(.*?)</DestroyedItems>", text, re.S)
    if not section:
        return []
    found = []
    for images in re.findall(r"<GroundImages>(.*?)</GroundImages>", section.group(1), re.S):
        found += re.findall(r'<Img\s+name="([^"]+)"', images)
    return sorted(set(found))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    flat = "--flat" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--flat"]
    assets = args[0] if args else root
    pictures = {CLIP_IMAGE: clip}
    for name in ground_images(assets):
        pictures.setdefault(name, shape_for(name))
    for name in remains_images(assets):
        pictures.setdefault(name, lambda _colour, name=name: remains(name))
    for name, draw in sorted(pictures.items()):
        if not flat and os.path.exists(os.path.join(assets, name)):
            continue
        width, height, pixel = draw(colour_of(name))
        write_png(os.path.join(assets, name), width, height, pixel)
        print(name, width, height)


if __name__ == "__main__":
    main()
