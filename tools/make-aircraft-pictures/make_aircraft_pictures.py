#!/usr/bin/env python3
"""Draws every picture that the aircraft table names into an assets folder.

Usage: tools/make-aircraft-pictures/make_aircraft_pictures.py [assets folder]   (default: the repository's assets/)

The names come from aircrafts.xml, so a new row gets its pictures when this runs again:
  "Image"                      128 x 64 geoscape and list picture, and its "hangar/" variant (inserted after
                               the last "/") of 256 x 128
  "ACImage"                    96 x 96 air-combat picture seen from above, and "ACImage" + "sel", the same
                               with a selection ring; for our own craft also the fighter panel's damage
                               pictures "ACImage" + "00" to "100" in steps of 10, more scorched and holed
                               the lower the number ("00" a burnt-out wreck)
From aircraftweapons.xml:
  "Image"                      64 x 32 weapon picture on the aircraft screen's hardpoints and chooser: a
                               gun barrel for automatic weapons, a finned missile for the others, in the
                               weapon's own colour (rendered by render_aircraft_screen.py; drawn here only
                               when missing or with "--flat")
  "ACImage"                    32 x 32 weapon picture of a fighter panel's slot, white to be tinted
  "ProjImage"                  8 x 16 projectile pointing up, white to be tinted: a shell for automatic
                               weapons, a finned missile for the others
  "alienbase." rows            besides "Image", the three building stages "Image" + "_construct1" to
                               "_construct3", each a little more of the base standing
  our own flying craft         ("airplane.human." rows with an "ACImage") "Image" at the aircraft screen's
                               design size of 1960 x 985, over which the hardpoints are placed, and the
                               three production stages "Image" + "_construct1" to "_construct3": a
                               scaffold with a little more of the hull standing at each stage; these are
                               rendered by render_aircraft_screen.py and drawn here only when missing or
                               with "--flat"
The list and hangar pictures of the flying craft and of our base are rendered by render_aircraft.py, and the
air-combat pictures ("ACImage" with its variants, the weapons' "ACImage" and "ProjImage") by
render_aircraft_combat.py; this script draws them only when one is missing or with "--flat".
Every picture is drawn here from plain shapes; nothing is taken from elsewhere.
"""
import hashlib
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "make-ui-pictures"))
sys.path.insert(0, os.path.join(HERE, "..", "make-stock-pictures"))
from make_ui_pictures import clamp, write_png  # noqa: E402
from make_stock_pictures import worksheet  # noqa: E402

STAGES = 3
SCREEN_WIDTH, SCREEN_HEIGHT = 1960, 985
SCAFFOLD_SPACING = 70
SCAFFOLD_COLOUR = (150, 150, 150, 255)


def colour_of(name):
    """A steady, saturated colour for a name."""
    digest = hashlib.sha1(name.encode()).digest()
    return tuple(60 + digest[i] % 170 for i in range(3))


def side_view(width, height, colour, alien):
    """A craft from the side: a hull (a saucer for alien craft), a canopy and a dark outline."""
    cx, cy = width / 2.0, height / 2.0

    def pixel(x, y):
        dx, dy = (x + 0.5 - cx) / (width * 0.45), (y + 0.5 - cy) / (height * 0.3)
        if alien:
            inside = dx * dx + dy * dy * 4.0 <= 1.0 or ((dx * dx + (dy + 0.45) ** 2 * 6.0) <= 0.16)
        else:
            inside = abs(dy) <= 0.45 * (1.0 - max(0.0, dx) ** 2) and abs(dx) <= 1.0 or (-0.9 < dx < -0.6 and -1.3 < dy < 0)
        if not inside:
            return (0, 0, 0, 0)
        shade = 1.0 - 0.35 * max(0.0, dy)
        return tuple(clamp(c * shade) for c in colour) + (255,)

    return pixel


def top_view(size, colour, alien, ring):
    """A craft from above, pointing up; with ring, a green selection circle around it."""
    c = size / 2.0

    def pixel(x, y):
        dx, dy = (x + 0.5 - c) / c, (y + 0.5 - c) / c
        r = math.hypot(dx, dy)
        if ring and 0.88 <= r <= 0.96:
            return (40, 230, 60, 255)
        if alien:
            inside = r <= 0.6
        else:
            inside = abs(dx) <= 0.12 and abs(dy) <= 0.7 or (abs(dy - 0.1) <= 0.12 and abs(dx) <= 0.65)
        if not inside:
            return (0, 0, 0, 0)
        shade = 1.0 - 0.3 * r
        return tuple(clamp(v * shade) for v in colour) + (255,)

    return pixel


def damaged(base, size, step):
    """The top view with the hull left at step percent: scorch spots grow over it; 0 is a dark wreck."""
    lost = (100 - step) / 100.0
    spots = [((0.5 + 0.35 * math.cos(k * 2.4)) * size, (0.5 + 0.35 * math.sin(k * 1.7)) * size) for k in range(10)]

    def pixel(x, y):
        r, g, b, a = base(x, y)
        if a == 0:
            return (r, g, b, a)
        if step == 0:
            return (40, 35, 30, 255)
        for k, (sx, sy) in enumerate(spots):
            if k < round(lost * 10) and math.hypot(x - sx, y - sy) < size * 0.09:
                return (30, 25, 20, 255)
        return (clamp(r * (1.0 - 0.5 * lost)), clamp(g * (1.0 - 0.5 * lost)), clamp(b * (1.0 - 0.5 * lost)), 255)

    return pixel


def weapon_view(x, y):
    on = 14 <= x <= 17 and 4 <= y <= 27 or 10 <= x <= 21 and 22 <= y <= 25
    return (255, 255, 255, 255) if on else (0, 0, 0, 0)


def hardpoint_view(colour, automatic):
    """A weapon from the side, pointing right, on a transparent ground."""
    def pixel(x, y):
        if automatic:
            on = 8 <= x <= 30 and 10 <= y <= 21 or 30 < x <= 60 and 14 <= y <= 17
        else:
            on = 6 <= x <= 52 and 12 <= y <= 19 or 52 < x <= 60 and abs(y + 0.5 - 16) <= (60 - x) * 0.5 \
                or 6 <= x <= 14 and 6 <= y <= 25
        return colour + (255,) if on else (0, 0, 0, 0)

    return pixel


def projectile_view(automatic):
    def pixel(x, y):
        if automatic:
            on = 2 <= x <= 5 and 4 <= y <= 12
        else:
            on = 3 <= x <= 4 and 1 <= y <= 14 or y >= 11 and abs(x + 0.5 - 4) <= (y - 10)
        return (255, 255, 255, 255) if on else (0, 0, 0, 0)

    return pixel


def craft_in_production(width, height, colour, stage):
    """Our own craft being built: the hull stands from the left up to stage / (STAGES + 1) of its length,
    the rest is bare scaffold."""
    whole = side_view(width, height, colour, False)
    built = width * stage / (STAGES + 1.0)

    def pixel(x, y):
        r, g, b, a = whole(x, y)
        if a and x < built:
            return (r, g, b, a)
        if a and (x % SCAFFOLD_SPACING < 4 or y % SCAFFOLD_SPACING < 4):
            return SCAFFOLD_COLOUR
        return (0, 0, 0, 0)

    return pixel


def base_view(width, height, colour, stage):
    """An alien base on the ground; stage 1 to 3 shows the building, 0 the finished base."""
    built = 1.0 if stage == 0 else stage / (STAGES + 1.0)
    ground = height * 0.8

    def pixel(x, y):
        if y >= ground:
            return (70, 60, 45, 255)
        dx = (x + 0.5 - width / 2.0) / (width * 0.4)
        dome = ground - (height * 0.7 * built) * math.sqrt(max(0.0, 1.0 - dx * dx))
        if abs(dx) <= 1.0 and y >= dome:
            return colour + (255,)
        if stage and abs(dx) <= 1.0 and (x % 12 == 0) and y >= ground - height * 0.7:
            return (150, 150, 150, 255)
        return (0, 0, 0, 0)

    return pixel


def save(folder, name, width, height, pixel):
    path = os.path.join(folder, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, width, height, pixel)


def hangar_name(image):
    slash = image.rfind("/")
    return image[: slash + 1] + "hangar/" + image[slash + 1:]


def main():
    flat = "--flat" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--flat"]
    folder = args[0] if args else os.path.join(HERE, "..", "..", "assets")
    for row in worksheet(os.path.join(folder, "aircrafts.xml")):
        name, image, combat = row.get("Name", ""), row.get("Image", ""), row.get("ACImage", "")
        colour = colour_of(name)
        alien = "alien" in name.lower()
        if name.startswith("alienbase."):
            # Rendered by render_aircraft.py; --flat or a missing one draws them here.
            for stage in range(STAGES + 1):
                suffix = "_construct%d" % stage if stage else ""
                if flat or not os.path.exists(os.path.join(folder, image + suffix + ".png")):
                    save(folder, image + suffix, 128, 64, base_view(128, 64, colour, stage))
            if flat or not os.path.exists(os.path.join(folder, hangar_name(image) + ".png")):
                save(folder, hangar_name(image), 256, 128, base_view(256, 128, colour, 0))
            continue
        own_flying = name.startswith("airplane.human.") and combat
        # The design pictures are rendered by render_aircraft_screen.py (--flat or a missing one draws them here).
        if image and own_flying:
            if flat or not os.path.exists(os.path.join(folder, image + ".png")):
                save(folder, image, SCREEN_WIDTH, SCREEN_HEIGHT,
                     side_view(SCREEN_WIDTH, SCREEN_HEIGHT, colour, False))
            for stage in range(1, STAGES + 1):
                if flat or not os.path.exists(os.path.join(folder, image + "_construct%d.png" % stage)):
                    save(folder, image + "_construct%d" % stage, SCREEN_WIDTH, SCREEN_HEIGHT,
                         craft_in_production(SCREEN_WIDTH, SCREEN_HEIGHT, colour, stage))
        # A flying craft's list and hangar pictures and our base's are rendered by render_aircraft.py (--flat or
        # a missing one draws them here).
        def wanted(picture):
            return flat or not os.path.exists(os.path.join(folder, picture + ".png"))

        if image and not own_flying and (wanted(image) or not name.startswith("airplane.")):
            save(folder, image, 128, 64, side_view(128, 64, colour, alien))
        if image and (wanted(hangar_name(image)) or not name.startswith("airplane.")):
            save(folder, hangar_name(image), 256, 128, side_view(256, 128, colour, alien))
        # The air-combat pictures are rendered by render_aircraft_combat.py (likewise).
        if combat:
            if wanted(combat):
                save(folder, combat, 96, 96, top_view(96, colour, alien, False))
            if wanted(combat + "sel"):
                save(folder, combat + "sel", 96, 96, top_view(96, colour, alien, True))
            if not alien:
                for step in range(0, 101, 10):
                    if wanted(combat + "%02d" % step):
                        save(folder, combat + "%02d" % step, 96, 96,
                             damaged(top_view(96, colour, False, False), 96, step))
    for row in worksheet(os.path.join(folder, "aircraftweapons.xml")):
        def wanted(picture):
            return flat or not os.path.exists(os.path.join(folder, picture + ".png"))

        # The hardpoint pictures are rendered by render_aircraft_screen.py, the slot and projectile pictures by
        # render_aircraft_combat.py (--flat or a missing one draws them here).
        if row.get("Image") and wanted(row["Image"]):
            save(folder, row["Image"], 64, 32, hardpoint_view(colour_of(row.get("Name", "")),
                                                              row.get("FiringMode", "") == "Auto"))
        if row.get("ACImage") and wanted(row["ACImage"]):
            save(folder, row["ACImage"], 32, 32, weapon_view)
        if row.get("ProjImage") and wanted(row["ProjImage"]):
            save(folder, row["ProjImage"], 8, 16, projectile_view(row.get("FiringMode", "") == "Auto"))


if __name__ == "__main__":
    main()
