"""Renders the frame sheets of the battlefield vehicles (run inside Blender, see tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-vehicle-sprites/render_vehicle_sprites.py -- [assets folder]

make_vehicle_sprites.py writes the sets' definitions and animations and lays out their sheets: frames of
64 x 48 pixels, twelve to a row, idle and walk in the eight facings (three frames each) and then the burnt-out
hull (one frame a facing), the hull's middle on the ground at (32, 30) of its frame. This script renders the
same sheets with a tracked hull built from primitives, in the battle's projection, lit like the battle tiles, the
whole sheet in one render as render_unit_sprites.py does it. Walking frames move the track links.
"""
import math
import os
import sys

import bpy
from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
sys.path.insert(0, os.path.join(HERE, "..", "make-farm-tiles"))
sys.path.insert(0, os.path.join(HERE, "..", "make-unit-sprites"))
import art_scene as art  # noqa: E402
import render_farm_tiles as tiles  # noqa: E402
import render_unit_sprites as units  # noqa: E402

R = math.radians
FRAME_W, FRAME_H, COLUMNS, FRAMES = 64, 48, 12, 3
CENTRE = (32, 30)
LENGTH, WIDTH = 44 / tiles.S, 26 / tiles.S  # the hull's size before SCALE, in units
# Scaled up as far as the 64-pixel frame allows: facing along a map axis, the hull's length and width both lie
# across the screen, (44 + 26) * 1.2 * cos 45 degrees = 59 pixels.
SCALE = 1.2


def vehicle(sheet, gun, burnt, walking, frame):
    """A tracked hull facing +x, its middle on the ground at the origin."""
    hull, track = ("burnt", "burnt_dark") if burnt else ("paint", "track")
    half_l, half_w = LENGTH / 2, WIDTH / 2
    track_w, track_h = 0.11, 0.13
    for side in (1, -1):
        y = side * (half_w - track_w / 2)
        sheet.block((0, y, track_h / 2), (LENGTH, track_w, track_h), track)
        for k in range(5):
            x = -half_l + 0.07 + k * (LENGTH - 0.14) / 4
            sheet.limb((x, y - track_w * 0.6, 0.05), (x, y + track_w * 0.6, 0.05), 0.045, 0.045,
                       "wheel" if not burnt else "burnt_dark", sides=10)
        if not burnt:
            # Track links along the top run, stepping back a little every walking frame.
            step = 0.055
            shift = (frame * step / FRAMES) if walking else 0.0
            x = -half_l + 0.02 + shift
            while x < half_l - 0.02:
                sheet.block((x, y, track_h + 0.004), (0.018, track_w, 0.01), "link")
                x += step
    # The hull between the tracks, with a sloped front plate and an engine deck.
    sheet.block((-0.02, 0, 0.17), (LENGTH * 0.88, WIDTH - 2 * track_w + 0.06, 0.13), hull)
    sheet.block((0, 0, 0.2), (LENGTH * 0.8, WIDTH + 0.02, 0.04), hull)
    glacis = Matrix.Rotation(R(-35), 3, "Y")
    sheet.block((half_l - 0.06, 0, 0.17), (0.16, WIDTH - 2 * track_w + 0.04, 0.1), hull, basis=glacis)
    sheet.block((-half_l + 0.12, 0, 0.235), (0.16, WIDTH * 0.5, 0.03), "grille" if not burnt else "burnt_dark")
    if gun:
        tilt = Matrix.Rotation(R(12), 3, "X") if burnt else Matrix.Identity(3)
        turret = Vector((-0.04, 0.03 if burnt else 0, 0.27))
        sheet.limb(turret - Vector((0, 0, 0.05)), turret + Vector((0, 0, 0.05)), 0.13, 0.11, hull, sides=12)
        sheet.block(turret + Vector((0.02, 0, 0.0)), (0.2, 0.18, 0.09), hull, basis=tilt)
        muzzle = turret + tilt @ Vector((0.42, 0, 0.03 if not burnt else -0.02))
        sheet.limb(turret + Vector((0.1, 0, 0.02)), muzzle, 0.026, 0.022, "barrel" if not burnt else "burnt_dark")
        sheet.limb(muzzle - Vector((0.04, 0, 0)), muzzle + Vector((0.02, 0, 0)), 0.034, 0.034,
                   "barrel" if not burnt else "burnt_dark")
        sheet.block(turret + Vector((-0.05, 0.06, 0.06)), (0.06, 0.06, 0.03), "hatch" if not burnt else "burnt_dark")
    else:
        sheet.block((0.02, 0, 0.25), (0.14, 0.14, 0.05), "hatch" if not burnt else "burnt_dark")
    if not burnt:
        sheet.blob((half_l - 0.05, 0.09, 0.22), (0.02, 0.02, 0.02), "lamp")
        sheet.blob((half_l - 0.05, -0.09, 0.22), (0.02, 0.02, 0.02), "lamp")


def materials(colour):
    return {
        "paint": art.material("paint", colour, roughness=0.6, metallic=0.2),
        "track": art.material("track", (0.03, 0.03, 0.03), roughness=0.7, metallic=0.3),
        "link": art.material("link", (0.09, 0.09, 0.09), roughness=0.5, metallic=0.6),
        "wheel": art.material("wheel", (0.05, 0.05, 0.05), roughness=0.6, metallic=0.3),
        "barrel": art.material("barrel", (0.04, 0.045, 0.04), roughness=0.4, metallic=0.5),
        "grille": art.material("grille", (0.02, 0.02, 0.02), roughness=0.8),
        "hatch": art.material("hatch", tuple(c * 0.7 for c in colour), roughness=0.6),
        "lamp": art.material("headlamp", (1.0, 0.9, 0.6), emission=2.0),
        "burnt": art.material("burnt", (0.03, 0.028, 0.025), roughness=0.95),
        "burnt_dark": art.material("burnt_dark", (0.012, 0.011, 0.01), roughness=0.95),
    }


SETS = {
    "units/vaskvehicles/none/vehicle": ((120, 125, 110), False),
    "units/vaskvehicles/vehicle.rampart/vweapon.warden.howitzer/vehicle": ((95, 110, 80), True),
}


def render_set(assets, set_name, colour, gun):
    tiles.scene_reset()
    scene = bpy.context.scene
    scene.cycles.samples = 32
    art.fill_light(45, 30, energy=1.0)
    frames = []
    for action, walking, burnt in (("idle", False, False), ("walk", True, False), ("death", False, True)):
        for facing in range(len(units.FACING_ANGLES)):
            for frame in range(1 if burnt else FRAMES):
                frames.append((facing, frame, walking, burnt))
    rows = (len(frames) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * FRAME_W, rows * FRAME_H
    art.battle_iso(max(width, height) / tiles.S, (0, 0, 0))
    turn = scene.camera.rotation_euler.to_matrix()
    right, up = turn @ Vector((1, 0, 0)), turn @ Vector((0, 1, 0))
    sheet = units.Sheet()
    for index, (facing, frame, walking, burnt) in enumerate(frames):
        a = R(units.FACING_ANGLES[facing])
        heading = math.atan2(math.cos(a), -math.sin(a))
        px = (index % COLUMNS) * FRAME_W + CENTRE[0]
        py = (index // COLUMNS) * FRAME_H + CENTRE[1]
        ground = right * (px - width / 2) / tiles.S + up * (height / 2 - py) / tiles.S
        sheet.matrix = Matrix.Translation(ground) @ Matrix.Rotation(heading, 4, "Z") @ Matrix.Scale(SCALE, 4)
        vehicle(sheet, gun, burnt, walking, frame)
    sheet.build(materials(tuple((c / 255.0) ** 2.2 for c in colour)))
    path = os.path.join(assets, set_name, os.path.basename(set_name) + ".png")
    art.render(path, width, height)
    art.tidy(path)


def main():
    assets = os.environ.get("ART_PREVIEW") or art.assets_folder()
    for set_name, (colour, gun) in SETS.items():
        render_set(assets, set_name, colour, gun)
    art.report("vehicle sprite sheets", len(SETS))


if __name__ == "__main__":
    main()
