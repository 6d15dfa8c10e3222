"""Renders the soldiers' boarding-seat pictures (run inside Blender, see tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-soldier-pictures/render_seat_slots.py -- [assets folder]

The names and size are those make_soldier_pictures.py writes (it draws them flat only with "--flat" or when one
is missing): "soldierimages/slot<n>" and "soldierimagesfemale/slot<n>", 40 x 56, n = 0 (unassigned) to the most
seats of an aircraft type in aircrafts.xml ("Soldiers"). Each is a crew seat of the craft's deck seen from above,
lit as the vehicle bays are: a padded seat and back in a steel frame on the tread plate, a four-point harness
lying across it, and the seat number stencilled in the upper left corner (none for 0), in the vehicle bays' digits.
The seat is rendered once; the numbers are laid over it here.
"""
import math
import os
import sys

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "make-stock-pictures"))
import render_stock_pictures as stock  # noqa: E402
import render_vehicle_slots as bays  # noqa: E402
from render_stock_pictures import art, mat  # noqa: E402
from make_stock_pictures import worksheet  # noqa: E402

R = math.radians
WIDTH, HEIGHT = 40, 56
# Metres the picture spans across; the seat is a little under a metre wide.
SPAN_X = 1.0
SPAN_Y = SPAN_X * HEIGHT / WIDTH
FOLDERS = ["soldierimages", "soldierimagesfemale"]


def seat():
    """The seat round the origin, its back at the top of the picture (+y)."""
    plate = art.material("tread_plate", (0.36, 0.39, 0.43), roughness=0.35, metallic=0.8)
    pad = art.material("seat_pad", (0.03, 0.07, 0.22), roughness=0.85)
    strap = art.material("harness", (0.55, 0.30, 0.04), roughness=0.7)
    buckle = art.material("buckle", (0.75, 0.76, 0.78), roughness=0.25, metallic=1.0)
    art.box((0, 0, -0.05), (SPAN_X, SPAN_Y, 0.1), mat("gunmetal"), bevel=0.02)
    art.box((0, 0, 0.0), (SPAN_X - 0.08, SPAN_Y - 0.08, 0.03), plate, bevel=0.01)
    # The hazard edge round the seat's place, as round a vehicle bay.
    border = 0.06
    for side in (1, -1):
        art.box((0, side * (SPAN_Y / 2 - border / 2), 0.01), (SPAN_X, border, 0.03), bays.hazard())
        art.box((side * (SPAN_X / 2 - border / 2), 0, 0.01), (border, SPAN_Y - 2 * border, 0.03), bays.hazard())
    # The frame, the seat pan and the tall back lying flat behind it (seen from above the back is a long pad).
    art.box((0, -0.1, 0.12), (0.62, 0.6, 0.08), mat("gunmetal"), bevel=0.02)
    art.box((0, -0.1, 0.2), (0.56, 0.54, 0.1), pad, bevel=0.04)
    art.box((0, 0.42, 0.3), (0.62, 0.16, 0.5), mat("gunmetal"), bevel=0.03)
    art.box((0, 0.36, 0.3), (0.54, 0.06, 0.44), pad, bevel=0.02)
    for side in (1, -1):
        # Arm rests, and the shoulder straps from the back down to the buckle, the lap straps across.
        art.box((side * 0.33, -0.08, 0.28), (0.06, 0.5, 0.06), mat("gunmetal"), bevel=0.015)
        art.box((side * 0.1, 0.08, 0.27), (0.06, 0.5, 0.02), strap, rotation=(0, 0, R(side * 12)))
        art.box((side * 0.14, -0.2, 0.27), (0.26, 0.06, 0.02), strap)
    art.cylinder((0, -0.18, 0.29), 0.06, 0.03, buckle)


def render_seat(path):
    art.reset(samples=32)
    bpy.context.scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    seat()
    art.top_down(SPAN_X, SPAN_Y)
    raw = path + ".raw.png"
    art.render(raw, WIDTH, HEIGHT)
    image = bpy.data.images.load(raw)
    values = list(image.pixels)
    bpy.data.images.remove(image)
    os.remove(raw)
    rows = []
    for y in range(HEIGHT):
        start = (HEIGHT - 1 - y) * WIDTH * 4
        rows.append([tuple(int(round(v * 255)) for v in values[start + x * 4:start + x * 4 + 4])
                     for x in range(WIDTH)])
    return rows


def main():
    assets = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or assets
    seats = max([int(row.get("Soldiers") or 0) for row in worksheet(os.path.join(assets, "aircrafts.xml"))] or [0])
    rows = render_seat(os.path.join(out, FOLDERS[0], "seat.png"))
    count = 0
    for folder in FOLDERS:
        for number in range(seats + 1):
            path = os.path.join(out, folder, "slot%d.png" % number)
            stock.write_png(path, WIDTH, HEIGHT, bays.numbered(rows, number))
            count += 1
    art.report("boarding seat pictures", count)


if __name__ == "__main__":
    main()
