#!/usr/bin/env python3
"""Draws every picture that the stock and vehicle tables name into an assets folder.

Usage: tools/make-stock-pictures/make_stock_pictures.py [assets folder]   (default: the repository's assets/)

The names come from the tables themselves, so a new row gets its pictures when this runs again:
  items.xml "Image", manufactures.xml "Image"        48 x 48 stores pictures ("uitextures/items/...")
  weapons.xml, ammos.xml, armours.xml,                48 x 48 stock pictures and drag pictures of 32 x 32
  corpseprops.xml                                     pixels per inventory cell ("uitextures/equipment/...")
  config.xml "DestroyedItems" "InventoryImages"       the drag pictures of the generic remains: 3 x 3 cells for
                                                      a corpse, 1 x 1 for an item
  vehicles.xml with vehicleweapons.xml "PostFix"      per type: its "Image", with each primary weapon's
                                                      postfix, "small", the three construction stages, and
                                                      the boarding picture ("Image" + "Boarding" + postfix)
  vehicles.xml "BoardingWidth"/"BoardingHeight" with  "vehicles/slot<w>x<h>_<n>" for n = 0 (unassigned) to the
  aircrafts.xml "Soldiers"                            most seats of an aircraft type that carries vehicles
Every picture is drawn here from plain shapes; nothing is taken from elsewhere. The pictures of the items
render_stock_pictures.py has a model for (drag, stock and stores pictures) are rendered by it, the drag pictures
of the generic remains by render_ground_items.py, the vehicles' pictures by render_vehicle_pictures.py and their
slots by render_vehicle_slots.py (Blender, run by hand, the pictures committed); this script leaves them as they
are unless "--flat" is given or one is missing.
"""
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "make-ui-pictures"))
from make_ui_pictures import clamp, write_png  # noqa: E402

CELL = 32
STOCK = 48
VEHICLE_W, VEHICLE_H = 96, 48
SMALL_W, SMALL_H = 48, 24
STAGES = 3


def worksheet(path):
    """The rows of a worksheet as dicts keyed by the first row's texts."""
    text = open(path, encoding="utf-8").read()
    rows = []
    for row in re.findall(r"<Row[^>]*>(.*?)</Row>", text, re.S):
        cells = []
        for cell in re.finditer(r"<Cell[^>]*?(?:/>|>(.*?)</Cell>)", row, re.S):
            data = re.search(r"<Data[^>]*>(.*?)</Data>", cell.group(1) or "", re.S)
            cells.append(data.group(1).strip() if data else "")
        rows.append(cells)
    return [dict(zip(rows[0], row)) for row in rows[1:]] if rows else []


def elements(path, tag):
    """(dragTextureName, stockTextureName, slot width, slot height) of each element of the tag."""
    text = open(path, encoding="utf-8").read()
    found = []
    for body in re.findall(r"<%s\b[^>]*>(.*?)</%s>" % (tag, tag), text, re.S):
        field = lambda name, default="": (re.findall(r"<%s>(.*?)</%s>" % (name, name), body) or [default])[-1]
        found.append((field("dragTextureName"), field("stockTextureName"),
                      int(field("slotsizex", "1")), int(field("slotsizey", "1"))))
    return found


def remains_pictures(path):
    """(drag picture, no stock picture, cells, cells) of each inventory picture of the generic remains."""
    text = open(path, encoding="utf-8").read()
    section = re.search(r"<DestroyedItems>(.*?)</DestroyedItems>", text, re.S)
    found = []
    for kind, body in re.findall(r"<(AlienCorpses|HumanCorpses|Items)\b[^>]*>(.*?)</\1>",
                                 section.group(1) if section else "", re.S):
        cells = 1 if kind == "Items" else 3
        for images in re.findall(r"<InventoryImages>(.*?)</InventoryImages>", body, re.S):
            found += [(name, "", cells, cells) for name in re.findall(r'<Img\s+name="([^"]+)"', images)]
    return found


def colour_of(name):
    """A steady, saturated colour for a name."""
    digest = hashlib.sha1(name.encode()).digest()
    return tuple(60 + digest[i] % 170 for i in range(3))


def stock_picture(name):
    """A dark tile with a light rim and an emblem whose shape and colour follow the name."""
    r, g, b = colour_of(name)
    shape = hashlib.sha1(name.encode()).digest()[3] % 3

    def pixel(x, y):
        edge = min(x, y, STOCK - 1 - x, STOCK - 1 - y)
        if edge < 2:
            return (150, 170, 190, 255)
        cx, cy = x - STOCK / 2 + 0.5, y - STOCK / 2 + 0.5
        inside = (cx * cx + cy * cy < 15 * 15 if shape == 0 else
                  abs(cx) + abs(cy) < 17 if shape == 1 else
                  abs(cx) < 14 and abs(cy) < 9)
        if inside:
            shade = 1.0 - 0.25 * (cy + 17) / 34
            return (clamp(r * shade), clamp(g * shade), clamp(b * shade), 255)
        return (22, 30, 40, 235)

    return STOCK, STOCK, pixel


def drag_picture(name, cells_x, cells_y):
    """The item seen from above on a transparent ground, filling its inventory cells."""
    width, height = cells_x * CELL, cells_y * CELL
    r, g, b = colour_of(name)

    def pixel(x, y):
        margin = 4
        if x < margin or y < margin or x >= width - margin or y >= height - margin:
            return (0, 0, 0, 0)
        if x < margin + 2 or y < margin + 2 or x >= width - margin - 2 or y >= height - margin - 2:
            return (20, 20, 20, 255)
        stripe = 30 if (x // 6 + y // 6) % 2 else 0
        return (clamp(r + stripe), clamp(g + stripe), clamp(b + stripe), 255)

    return width, height, pixel


def vehicle_picture(image, postfix, width, height, stage):
    """A side view: tracks, hull and, with a weapon, a turret and barrel. A construction stage shows the
    hull built up to a share of its width behind scaffolding."""
    r, g, b = colour_of(image)
    barrel = 0 if postfix is None else 8 + hashlib.sha1(postfix.encode()).digest()[0] % 12
    sx, sy = width / VEHICLE_W, height / VEHICLE_H
    built = width if stage == 0 else width * stage / (STAGES + 1)

    def pixel(x, y):
        u, v = x / sx, y / sy
        part = None
        if 36 <= v < 44 and 8 <= u < 88:
            part = (40, 40, 40) if (int(u) // 4) % 2 else (70, 70, 70)
        elif 22 <= v < 36 and 6 <= u < 90:
            part = (r, g, b)
        elif barrel and 12 <= v < 22 and 34 <= u < 60:
            part = (clamp(r * 0.8), clamp(g * 0.8), clamp(b * 0.8))
        elif barrel and 15 <= v < 18 and 60 <= u < 60 + barrel * 1.5:
            part = (30, 30, 30)
        if part and x < built:
            return part + (255,)
        if stage and (x % 12 == 0 or y % 12 == 0) and 10 <= v < 44 and 4 <= u < 92:
            return (200, 170, 60, 255)
        return (0, 0, 0, 0)

    return width, height, pixel


def boarding_picture(image, postfix, cells_x, cells_y):
    """The vehicle from above, filling its boarding cells."""
    width, height = cells_x * CELL, cells_y * CELL
    r, g, b = colour_of(image)
    barrel = 6 + hashlib.sha1(postfix.encode()).digest()[0] % 10

    def pixel(x, y):
        cx, cy = x - width / 2 + 0.5, y - height / 2 + 0.5
        if abs(cx) > width / 2 - 3 or abs(cy) > height / 2 - 3:
            return (0, 0, 0, 0)
        if abs(cx) > width / 2 - 9:
            return (50, 50, 50, 255)
        if cx * cx + cy * cy < 10 * 10:
            return (clamp(r * 0.8), clamp(g * 0.8), clamp(b * 0.8), 255)
        if abs(cx) < 2 and -10 - barrel < cy < 0:
            return (30, 30, 30, 255)
        return (r, g, b, 255)

    return width, height, pixel


# 3 x 5 digits, one row of three bits per line.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def slot_picture(cells_x, cells_y, number):
    """An empty boarding slot: a framed bay with its seat number (none for 0) in the corner."""
    width, height = cells_x * CELL, cells_y * CELL
    text = str(number) if number else ""
    scale = 2

    def digit_at(x, y):
        for i, ch in enumerate(text):
            dx, dy = (x - 4 - i * 4 * scale) // scale, (y - 4) // scale
            if 0 <= dx < 3 and 0 <= dy < 5 and DIGITS[int(ch)][dy * 3 + dx] == "1":
                return True
        return False

    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if edge < 2:
            return (120, 150, 180, 255)
        if digit_at(x, y):
            return (230, 230, 230, 255)
        return (20, 34, 50, 200)

    return width, height, pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    flat = "--flat" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--flat"]
    assets = args[0] if args else os.path.join(here, "..", "..", "assets")
    table = lambda name: os.path.join(assets, name)
    pictures = {}

    for row in worksheet(table("items.xml")) + worksheet(table("manufactures.xml")):
        if row.get("Image", "").startswith("uitextures/items/"):
            pictures[row["Image"]] = stock_picture(row["Image"])
    equipment = [(row.get("dragTextureName", ""), row.get("stockTextureName", ""),
                  int(row.get("slotsizex") or 1), int(row.get("slotsizey") or 1))
                 for row in worksheet(table("weapons.xml"))]
    equipment += elements(table("ammos.xml"), "Ammo")
    equipment += [(drag, stock, 1, 1) for drag, stock, _, _ in elements(table("armours.xml"), "Armour")]
    equipment += elements(table("corpseprops.xml"), "Corpse")
    equipment += remains_pictures(table("config.xml"))
    for drag, stock, cells_x, cells_y in equipment:
        if stock:
            pictures[stock] = stock_picture(stock)
        if drag:
            pictures[drag] = drag_picture(drag, cells_x, cells_y)

    postfixes = {row["Name"]: row.get("PostFix", "") for row in worksheet(table("vehicleweapons.xml"))}
    seats = max([int(row.get("Soldiers") or 0) for row in worksheet(table("aircrafts.xml"))
                 if int(row.get("Vehicles") or 0) > 0] or [0])
    for row in worksheet(table("vehicles.xml")):
        image = row["Image"]
        cells_x, cells_y = int(row.get("BoardingWidth") or 1), int(row.get("BoardingHeight") or 1)
        stages = [(s, "" if s == 0 else "_construct%d" % s) for s in range(STAGES + 1)]
        for stage, suffix in stages:
            pictures[image + suffix] = vehicle_picture(image, None, VEHICLE_W, VEHICLE_H, stage)
        for weapon in filter(None, row.get("PrimaryWeapons", "").split(";")):
            if weapon not in postfixes:
                continue
            postfix = postfixes[weapon]
            for stage, suffix in stages:
                pictures[image + postfix + suffix] = vehicle_picture(image, postfix, VEHICLE_W, VEHICLE_H, stage)
                pictures[image + postfix + "small" + suffix] = vehicle_picture(image, postfix, SMALL_W, SMALL_H,
                                                                               stage)
            pictures[image + "Boarding" + postfix] = boarding_picture(image, postfix, cells_x, cells_y)
        for number in range(seats + 1):
            pictures["vehicles/slot%dx%d_%d" % (cells_x, cells_y, number)] = slot_picture(cells_x, cells_y, number)

    # The items render_stock_pictures.py renders and the vehicles render_vehicle_pictures.py renders keep their
    # rendered pictures.
    sys.path.insert(0, here)
    from render_stock_pictures import MODELS, model_key
    written = 0
    for name, (width, height, pixel) in sorted(pictures.items()):
        path = os.path.join(assets, name + ".png")
        rendered = (name.startswith(("uitextures/equipment/", "uitextures/items/")) and model_key(name) in MODELS or
                    name.startswith("uitextures/equipment/drag_remains") or
                    name.startswith("vehicles/"))
        if rendered and not flat and os.path.exists(path):
            continue
        write_png(path, width, height, pixel)
        written += 1
    print("%d pictures written" % written)


if __name__ == "__main__":
    main()
