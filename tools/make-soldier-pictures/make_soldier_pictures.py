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
and the medals, normal and large, by their fixed keys, with a grey picture for each of the nine medal places
of the soldier screen. Men's pictures go under "soldierimages/", women's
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
# The medals whose grey pictures mark the soldier screen's empty medal places.
GREY_MEDALS = ["ServiceMedal", "OrderOfGallantry", "CitationForCurage", "CitationForValor", "CitationForBravery",
               "CrimsonHeart", "MilitaryCross", "CruxSolaris", "SurvivalMedal"]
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


# The figure on the soldier screen is four layers drawn over each other in one frame: the back piece, the
# armour, the head (the "body" picture of a face in that armour) and the hands. Each is drawn on the same
# FIGURE_W x FIGURE_H canvas, clear where the layers above or below show.
FIGURE_W, FIGURE_H = 48, 96
CLEAR = (0, 0, 0, 0)


def in_head(x, y, grow=0.0):
    cx, cy = (x - FIGURE_W / 2) / (FIGURE_W * 0.17 + grow), (y - FIGURE_H * 0.13) / (FIGURE_H * 0.105 + grow)
    return cx * cx + cy * cy < 1.0


def in_suit(x, y):
    dx = abs(x - FIGURE_W / 2)
    if FIGURE_H * 0.25 <= y < FIGURE_H * 0.62:
        return dx < FIGURE_W * 0.30 or (dx < FIGURE_W * 0.40 and y < FIGURE_H * 0.60)
    if FIGURE_H * 0.62 <= y < FIGURE_H * 0.98:
        return FIGURE_W * 0.03 < dx < FIGURE_W * 0.24
    return False


def in_hand(x, y):
    dx, dy = abs(x - FIGURE_W / 2) - FIGURE_W * 0.35, y - FIGURE_H * 0.635
    return dx * dx + dy * dy < (FIGURE_W * 0.075) ** 2


def head(name):
    """A face in an armour: the head alone."""
    skin = colour_of(name)
    hair = tuple(c // 3 for c in colour_of(name[::-1]))

    def pixel(x, y):
        if not in_head(x, y):
            return CLEAR
        if y < FIGURE_H * 0.08:
            return hair + (255,)
        if abs(y - FIGURE_H * 0.13) < 1.5 and abs(abs(x - FIGURE_W / 2) - FIGURE_W * 0.07) < 1.5:
            return (20, 20, 20, 255)
        return skin + (255,)
    return pixel


def armour_layer(name, helmet, gauntlets):
    """The armour: the suit, with a helmet over the head and gauntlets over the hands when it hides them."""
    suit = colour_of(name)
    trim = tuple(c // 2 for c in suit)

    def pixel(x, y):
        if helmet and in_head(x, y, 1.0):
            return (30, 40, 50, 255) if abs(y - FIGURE_H * 0.13) < 2 else trim + (255,)
        if gauntlets and in_hand(x, y):
            return trim + (255,)
        return suit + (255,) if in_suit(x, y) else CLEAR
    return pixel


def back_piece(name):
    """Behind the armour: a pack that shows over the shoulders and beside the arms."""
    fill = colour_of(name)

    def pixel(x, y):
        inside = FIGURE_H * 0.21 <= y < FIGURE_H * 0.5 and abs(x - FIGURE_W / 2) < FIGURE_W * 0.44
        return fill + (255,) if inside else CLEAR
    return pixel


def hands(name):
    skin = colour_of(name)
    return lambda x, y: skin + (255,) if in_hand(x, y) else CLEAR


def plate(name, width, height, rim=2):
    fill = colour_of(name)

    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if edge < rim:
            return tuple(clamp(c * 0.5) for c in fill) + (255,)
        return fill + (255,)
    return pixel


def grey(pixel):
    def greyed(x, y):
        r, g, b, a = pixel(x, y)
        level = clamp((r * 0.3 + g * 0.59 + b * 0.11) * 0.6)
        return (level, level, level, a)
    return greyed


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
    # The portraits and the doll's layers are rendered by render_soldiers.py; --flat draws them here instead.
    flat = "--flat" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--flat"]
    assets = args[0] if args else os.path.join(root, "assets")
    table = lambda name: os.path.join(assets, name)  # noqa: E731
    pictures = {}

    armour_text = read(table("armours.xml"))
    armours = re.findall(r'<Armour name="([^"]+)"', armour_text)
    covers = {name: ("<hideface" in block, "<hidehands" in block)
              for name, block in re.findall(r'<Armour name="([^"]+)"(.*?)</Armour>', armour_text, re.S)}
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
                if not flat:
                    continue
                pictures["%s/faces/%s_portrait" % (folder, key)] = (48, 48, face(folder + key, 48))
                pictures["%s/hands/%s" % (folder, key)] = (FIGURE_W, FIGURE_H, hands(folder + key + "hands"))
                for armour in armours:
                    pictures["%s/%s/%s" % (folder, armour, key)] = (FIGURE_W, FIGURE_H, head(folder + armour + key))
        for armour in armours if flat else []:
            helmet, gauntlets = covers.get(armour, (False, False))
            pictures["%s/%s/armour" % (folder, armour)] = (FIGURE_W, FIGURE_H,
                                                           armour_layer(folder + armour, helmet, gauntlets))
            pictures["%s/%s/armour_backpiece" % (folder, armour)] = (FIGURE_W, FIGURE_H, back_piece(folder + armour + "back"))
        # The boarding seats are rendered by render_seat_slots.py; a missing one is drawn flat.
        for seat in range(0, seats + 1):
            if flat or not os.path.exists(os.path.join(assets, "%s/slot%d.png" % (folder, seat))):
                pictures["%s/slot%d" % (folder, seat)] = (40, 56, plate("%sslot%d" % (folder, seat), 40, 56))

    for rank in RANKS:
        pictures["gui/rankimages/small/" + rank] = (16, 16, star(rank, 16))
        pictures["gui/rankimages/" + rank] = (32, 32, star(rank, 32))
        pictures["gui/rankimages/large/" + rank] = (64, 64, star(rank, 64))
    for medal in MEDALS:
        pictures["medals/" + medal] = (24, 40, plate(medal, 24, 40))
        pictures["medals/large/" + medal] = (48, 80, plate(medal, 48, 80, 4))
    for medal in GREY_MEDALS:
        pictures["medals/%s_gray" % medal] = (24, 40, grey(plate(medal, 24, 40)))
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
