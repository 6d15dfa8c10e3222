#!/usr/bin/env python3
"""Draws the battlefield vehicles' sprite sets and the vehicle drop pod.

Usage: tools/make-vehicle-sprites/make_vehicle_sprites.py [assets folder]   (default: the repository's assets/)

The sets follow the layout of tools/make-unit-sprites (a tile-object definition "<set>_spectre.xml" whose
one state lists an animation per action and facing, each animation a small XML file beside a frame sheet):
  units/vaskvehicles/none/vehicle                                   the fall-back body, no weapon
  units/vaskvehicles/vehicle.rampart/vweapon.warden.howitzer/vehicle the howitzer carrier with its gun
  units/vaskvehicles/vehicle.rampart/shadows/shadow                 its shadow ("shadow_<facing>")
  units/vehicle_droppod                                             the pod a vehicle lands in
The two vehicles' body sheets are rendered by render_vehicle_sprites.py and the drop pod's by
../make-unit-sprites/render_drop_pods.py (Blender, run by hand, the sheets committed) in the layout written here; this script keeps them and draws its own flat hulls only with "--flat" or
where a sheet is missing. A flat vehicle is a tracked hull two tiles wide seen from above at an angle: a dark
track on either side, a lighter deck, and (with a weapon) a turret whose barrel points the way the vehicle faces.
Idle and walk animations loop (the tracks move while walking); death shows the burnt-out hull. Nothing is taken
from elsewhere.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "make-unit-sprites"))
sys.path.insert(0, os.path.join(HERE, "..", "make-ui-pictures"))
import make_unit_sprites as sheets  # noqa: E402
from make_ui_pictures import clamp  # noqa: E402

# A vehicle covers two tiles: its frames are twice a soldier's width.
sheets.FRAME_W = 64
sheets.FRAME_H = 48
# Sheets stay as narrow as the soldiers' (768 pixels), within the smallest texture size a device offers.
sheets.COLUMNS = 12
SUFFIXES = sheets.SUFFIXES
FRAMES = 3
# The hull's half length and half width in pixels, and the squash of the ground plane.
HALF_LENGTH = 22.0
HALF_WIDTH = 13.0
SQUASH = 0.55
CENTRE = (32.0, 30.0)


def hull(facing, frame, colour, gun, burnt, walking):
    """pixel(x, y) of one frame of a vehicle facing that way."""
    angle = math.radians(sheets.FACING_ANGLES[facing])
    ax, ay = math.cos(angle), -math.sin(angle)

    def pixel(x, y):
        # Back onto the ground plane: u along the hull, v across it.
        gx = x + 0.5 - CENTRE[0]
        gy = (y + 0.5 - CENTRE[1]) / SQUASH
        u = gx * ax + gy * ay
        v = -gx * ay + gy * ax
        if abs(u) > HALF_LENGTH or abs(v) > HALF_WIDTH:
            return (0, 0, 0, 0)
        if burnt:
            soot = 40 + int(20 * math.sin(u * 0.7 + v * 0.4))
            return (soot, soot, soot - 5, 255)
        if abs(v) > HALF_WIDTH - 4:
            # Track links, shifting one step a frame while the vehicle drives.
            link = int(u + HALF_LENGTH + (frame * 2 if walking else 0)) % 4
            return (45, 45, 45, 255) if link else (80, 80, 80, 255)
        if gun:
            if math.hypot(u, v) <= 7:
                return tuple(clamp(c * 0.8) for c in colour) + (255,)
            if 0 <= u <= HALF_LENGTH + 1 and abs(v) <= 1.5:
                return (30, 30, 30, 255)
        shade = 1.0 - 0.25 * (u + HALF_LENGTH) / (2 * HALF_LENGTH)
        return tuple(clamp(c * shade) for c in colour) + (255,)
    return pixel


def vehicle_set(assets, set_name, comment, colour, gun):
    frames, animations = [], []
    for prefix, walking, burnt in (("idle_", False, False), ("walk_", True, False), ("death_", False, True)):
        for facing, suffix in enumerate(SUFFIXES):
            first = len(frames)
            count = 1 if burnt else FRAMES
            for frame in range(count):
                frames.append(hull(facing, frame, colour, gun, burnt, walking))
            animations.append((prefix + suffix, first, count, not burnt))
    sheets.make_set(assets, set_name, comment, frames, animations, int(CENTRE[1]) + 8, rendered=True)


def shadow(facing):
    angle = math.radians(sheets.FACING_ANGLES[facing])
    ax, ay = math.cos(angle), -math.sin(angle)

    def pixel(x, y):
        gx = x + 0.5 - CENTRE[0] - 3
        gy = (y + 0.5 - CENTRE[1] - 4) / SQUASH
        u = gx * ax + gy * ay
        v = -gx * ay + gy * ax
        return (0, 0, 0, 100) if abs(u) <= HALF_LENGTH + 2 and abs(v) <= HALF_WIDTH + 2 else (0, 0, 0, 0)
    return pixel


def pod(x, y):
    cx = sheets.FRAME_W / 2
    half = 26 - max(0, 18 - y) * 0.9
    if abs(x + 0.5 - cx) <= half and 6 <= y <= sheets.FRAME_H - 3:
        return (95, 95, 105, 255) if y % 7 else (60, 60, 70, 255)
    return (0, 0, 0, 0)


def credit_this_tool(assets, set_name):
    """The shared writers name their own tool; the files of these sets name this one."""
    folder = os.path.join(assets, set_name)
    paths = [folder + "_spectre.xml"] + [os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".xml")]
    for path in paths:
        with open(path) as source:
            text = source.read()
        with open(path, "w") as out:
            out.write(text.replace("tools/make-unit-sprites", "tools/make-vehicle-sprites"))


SETS = ["units/vaskvehicles/none/vehicle", "units/vaskvehicles/vehicle.rampart/vweapon.warden.howitzer/vehicle",
        "units/vaskvehicles/vehicle.rampart/shadows/shadow", "units/vehicle_droppod"]


def main():
    args = [a for a in sys.argv[1:] if a != "--flat"]
    assets = args[0] if args else os.path.join(HERE, "..", "..", "assets")
    vehicle_set(assets, "units/vaskvehicles/none/vehicle", "A vehicle's fall-back body.", (120, 125, 110), False)
    vehicle_set(assets, "units/vaskvehicles/vehicle.rampart/vweapon.warden.howitzer/vehicle",
                "The howitzer carrier with its gun.", (95, 110, 80), True)
    sheets.make_set(assets, "units/vaskvehicles/vehicle.rampart/shadows/shadow",
                    "The shadow under a vehicle, one animation per facing.", [shadow(f) for f in range(8)],
                    [("shadow_" + s, i, 1, False) for i, s in enumerate(SUFFIXES)], int(CENTRE[1]) + 8)
    sheets.make_set(assets, "units/vehicle_droppod", "The drop pod a vehicle arrives in.", [pod],
                    [("main", 0, 1, False)], sheets.FRAME_H - 2, rendered=True)
    for set_name in SETS:
        credit_this_tool(assets, set_name)


if __name__ == "__main__":
    main()
