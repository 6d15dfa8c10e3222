#!/usr/bin/env python3
"""Draws every picture a soldier can ask for into an assets folder.

Usage: tools/make-soldier-pictures/make_soldier_pictures.py [assets folder]   (default: the repository's assets/)

The names come from the data, so a new face set, nation, armour or role gets its pictures when this runs again:
  soldiernames.xml, soldiernamesfemale.xml   faces and hands per face set and face ("cust" for the pre-named
                                             soldiers' own faces), bodies per armour, flags of the nations
  armours.xml                                per armour: the bodies, the armour and its back piece
  aircrafts.xml "Soldiers"                   crew slots 1 to the most seats of an aircraft type
  strings.xml "rank.*"                       rank pictures in three sizes, by the lower-case English rank text
  loadouts.xml "Image"                       role pictures and their "_mouseover" states, and
                                             "uitextures/roles/unused"
and the medals, normal and large, by their fixed keys. Men's pictures go under "soldierimages/", women's
under "soldierimagesfemale/". Every picture is drawn here from plain shapes; nothing is taken from elsewhere.
"""
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "make-ui-pictures"))
from make_ui_pictures import clamp, write_png  # noqa: E402

# The pre-named soldiers' own faces: face numbers 0 to this - 1 of the face set "cust".
CUSTOM_FACES = 12
RANKS = ["private", "corporal", "sergeant", "lieutenant", "captain", "major", "commander", "colonel"]
MEDALS = ["CrimsonHeart", "MilitaryCross", "SurvivalMedal", "CruxSolaris", "SaviorMedal", "CitationForValor",
          "CitationForCurage", "CitationForBravery", "OrderOfGallantry", "OrderOfMerit", "OrderOfTerra",
          "ServiceMedal", "LongServiceMedal", "DistinguisedServiceMedal"]
SEXES = {"soldierimages": True, "soldierimagesfemale": False}


def colour_of(name):
    digest = hashlib.sha1(name.encode()).digest()
    return tuple(60 + digest[i] % 170 for i in range(3))


def face(name, size):
    skin = colour_of(name)
    hair = tuple(c // 3 for c in colour_of(name[::-1]))

    def pixel(x, y):
        cx, cy = x - size / 2, y - size / 2
        if cx * cx + (cy * 1.2) ** 2 < (size * 0.36) ** 2:
            if y < size * 0.3:
                return hair + (255,)
            if abs(cy + size * 0.05) < 1.5 and abs(abs(cx) - size * 0.14) < 2:
                return (20, 20, 20, 255)
            return skin + (255,)
        return (40, 48, 60, 255)
    return pixel


def body(name, width, height):
    suit = colour_of(name)

    def pixel(x, y):
        if y < height * 0.25:
            return (0, 0, 0, 0) if abs(x - width / 2) > width * 0.2 else colour_of(name + "head") + (255,)
        if abs(x - width / 2) < width * 0.4:
            return suit + (255,)
        return (0, 0, 0, 0)
    return pixel


def plate(name, width, height, rim=2):
    fill = colour_of(name)

    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if edge < rim:
            return tuple(clamp(c * 0.5) for c in fill) + (255,)
        return fill + (255,)
    return pixel


def star(name, size):
    fill = colour_of(name)

    def pixel(x, y):
        cx, cy = abs(x - size / 2), abs(y - size / 2)
        return fill + (255,) if cx + cy < size * 0.45 or (cx < size * 0.12 or cy < size * 0.12) and cx + cy < size * 0.5 \
            else (0, 0, 0, 0)
    return pixel


def lit(pixel):
    """The picture brightened halfway to white where it is drawn."""
    def lit_pixel(x, y):
        r, g, b, a = pixel(x, y)
        return (r + (255 - r) // 2, g + (255 - g) // 2, b + (255 - b) // 2, a) if a else (r, g, b, a)
    return lit_pixel


def read(path):
    return open(path, encoding="utf-8").read()


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets")
    table = lambda name: os.path.join(assets, name)  # noqa: E731
    pictures = {}

    armours = re.findall(r'<Armour name="([^"]+)"', read(table("armours.xml")))
    seats = 0
    sheet_rows = re.findall(r"<Row[^>]*>(.*?)</Row>", read(table("aircrafts.xml")), re.S)
    cells = [re.findall(r"<Data[^>]*>(.*?)</Data>", row) for row in sheet_rows]
    if cells:
        column = cells[0].index("Soldiers")
        seats = max(int(row[column]) for row in cells[1:] if len(row) > column and row[column].isdigit())

    for folder, male in SEXES.items():
        names = read(table("soldiernames.xml" if male else "soldiernamesfemale.xml"))
        sets = [(name, int(count)) for name, count in re.findall(r'<Ethnicity name="([^"]+)" count="(\d+)"', names)]
        sets.append(("cust", CUSTOM_FACES))
        for flag in re.findall(r'<Nation [^>]*flag="([^"]+)"', names):
            pictures["gui/flags/" + flag] = (32, 20, plate("flag" + flag, 32, 20, 1))
        for ethnicity, count in sets:
            for number in range(count):
                key = "%s%02d" % (ethnicity, number)
                pictures["%s/faces/%s_portrait" % (folder, key)] = (48, 48, face(folder + key, 48))
                pictures["%s/hands/%s" % (folder, key)] = (32, 16, plate(folder + key + "hands", 32, 16))
                for armour in armours:
                    pictures["%s/%s/%s" % (folder, armour, key)] = (48, 96, body(folder + armour + key, 48, 96))
        for armour in armours:
            pictures["%s/%s/armour" % (folder, armour)] = (48, 96, body(folder + armour, 48, 96))
            pictures["%s/%s/armour_backpiece" % (folder, armour)] = (48, 48, plate(folder + armour + "back", 48, 48))
        for seat in range(0, seats + 1):
            pictures["%s/slot%d" % (folder, seat)] = (40, 56, plate("%sslot%d" % (folder, seat), 40, 56))

    for rank in RANKS:
        pictures["gui/rankimages/small/" + rank] = (16, 16, star(rank, 16))
        pictures["gui/rankimages/" + rank] = (32, 32, star(rank, 32))
        pictures["gui/rankimages/large/" + rank] = (64, 64, star(rank, 64))
    for medal in MEDALS:
        pictures["medals/" + medal] = (24, 40, plate(medal, 24, 40))
        pictures["medals/large/" + medal] = (48, 80, plate(medal, 48, 80, 4))
    roles = re.findall(r"<Image>([^<]+)</Image>", read(table("loadouts.xml"))) + ["uitextures/roles/unused"]
    for role in roles:
        pictures[role] = (48, 48, star(role, 48))
        # The role button's pressed and hovered states.
        pictures[role + "_mouseover"] = (48, 48, lit(star(role, 48)))

    for name, (width, height, pixel) in sorted(pictures.items()):
        write_png(os.path.join(assets, name + ".png"), width, height, pixel)
    print("%d pictures" % len(pictures))


if __name__ == "__main__":
    main()
