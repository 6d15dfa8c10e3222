"""Renders the vehicles' pictures of the vehicle screen and the craft's boarding grid (run inside Blender, see
tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-stock-pictures/render_vehicle_pictures.py -- [assets folder]

The names and sizes are those make_stock_pictures.py writes (it draws them flat only with "--flat" or when one is
missing), from vehicles.xml and the postfixes of vehicleweapons.xml:
  "<Image>", "<Image><postfix>"          96 x 48, the vehicle from the side, bare or with the weapon
  "<Image><postfix>small"                48 x 24, the same smaller
  ... + "_construct1" to "_construct3"   the vehicle built up to a quarter, a half and three quarters of its
                                         length behind scaffolding (the bare vehicle's the other way round, as
                                         the game shows them)
  "<Image>Boarding<postfix>"             the vehicle from above, nose up, filling its boarding cells (32 pixels)
Every vehicle is a tracked hull in its own colour; the weapon sits on a turret. Like the items' pictures they get
a one-pixel light rim, but for those under construction.
"""
import math
import os
import sys

import bpy
from mathutils import Matrix

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import render_stock_pictures as stock  # noqa: E402
from render_stock_pictures import art, glow, mat  # noqa: E402

R = math.radians
VEHICLE_W, VEHICLE_H = 96, 48
SMALL_W, SMALL_H = 48, 24
STAGES = 3
COLOURS = {"warden": (0.10, 0.14, 0.05), "rampart": (0.26, 0.18, 0.08), "bastion": (0.10, 0.14, 0.22),
           "strider": (0.06, 0.14, 0.10)}


def hull(colour):
    paint = art.material("paint_%.2f" % colour[0], colour, roughness=0.5, metallic=0.2)
    for side in (1, -1):
        art.box((0, side * 0.9, 0.4), (3.6, 0.6, 0.8), mat("grip"), bevel=0.25)
        for k in range(5):
            art.cylinder((-1.4 + k * 0.7, side * 1.21, 0.4), 0.28, 0.05, mat("barrel"), rotation=(R(90), 0, 0))
    art.box((0, 0, 0.95), (3.4, 1.9, 0.6), paint, bevel=0.12)
    art.box((1.2, 0, 1.27), (0.5, 1.2, 0.06), mat("orange"))
    return paint


def weapon(kind, paint):
    if not kind:
        art.cylinder((-0.4, 0, 1.35), 0.35, 0.2, paint, vertices=16)
        return
    if kind == "rockets":
        art.box((-0.2, 0, 1.6), (1.2, 1.2, 0.7), paint, bevel=0.06)
        for y in (-0.3, 0, 0.3):
            for z in (1.45, 1.75):
                art.cylinder((0.42, y, z), 0.11, 0.06, mat("orange"), rotation=(0, R(90), 0))
        return
    art.cylinder((-0.2, 0, 1.45), 0.75, 0.45, paint, vertices=8, bevel=0.06)
    length, radius = {"cannon": (1.8, 0.09), "mg": (1.2, 0.05), "howitzer": (2.4, 0.14), "lance": (1.6, 0.1)}[kind]
    art.cylinder((0.5 + length / 2, 0, 1.5), radius, length, mat("barrel"), rotation=(0, R(90), 0))
    if kind == "howitzer":
        art.cylinder((0.5 + length, 0, 1.5), radius * 1.5, 0.3, mat("barrel"), rotation=(0, R(90), 0))
    if kind == "lance":
        for k in range(3):
            art.torus((0.9 + 0.45 * k, 0, 1.5), 0.2, 0.04, glow((0.4, 0.7, 1.0)), rotation=(0, R(90), 0))


def scaffold(low, high):
    """Poles and rails round the vehicle's box, in front of it and behind."""
    yellow = art.material("scaffold_bar", (0.85, 0.62, 0.08), roughness=0.5, metallic=0.3)
    x0, x1, z1 = low[0] - 0.2, high[0] + 0.2, high[2] + 0.2
    for y in (low[1] - 0.3,):
        steps = 4
        for k in range(steps + 1):
            x = x0 + (x1 - x0) * k / steps
            art.cylinder((x, y, z1 / 2), 0.04, z1, yellow, vertices=8)
        for z in (0.1, z1 / 2, z1):
            art.cylinder(((x0 + x1) / 2, y, z), 0.035, x1 - x0, yellow, vertices=8, rotation=(0, R(90), 0))


def render_raw(path, width, height):
    stock.art.render(path, width, height)
    image = bpy.data.images.load(path)
    values = list(image.pixels)
    bpy.data.images.remove(image)
    os.remove(path)
    rows = []
    for y in range(height):
        start = (height - 1 - y) * width * 4
        row = values[start:start + width * 4]
        rows.append([tuple(int(round(v * 255)) for v in row[x * 4:x * 4 + 4]) for x in range(width)])
    return rows


def over(top, bottom):
    a = top[3] / 255.0
    if a <= 0:
        return bottom
    b = bottom[3] / 255.0 * (1 - a)
    out = a + b
    return tuple(int(round((top[k] * a + bottom[k] * b) / out)) for k in range(3)) + (int(round(out * 255)),)


def setup(kind, colour, top):
    art.reset(samples=32)
    scene = bpy.context.scene
    scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    art.fill_light(0, 25, energy=1.6)
    paint = hull(colour)
    weapon(kind, paint)
    if top:
        # Nose up the picture.
        stock.turn_all(Matrix.Rotation(R(90), 4, "Z"))


def side_view(width, height):
    stock.side_camera(width, height)


def top_view(width, height):
    low, high = stock.bounds()
    across, up = high[0] - low[0], high[1] - low[1]
    scale = max(across, up * width / height) / stock.FILL if width >= height else \
        max(up, across * height / width) / stock.FILL
    art._camera("top", ((low[0] + high[0]) / 2, (low[1] + high[1]) / 2, 50), (0, 0, 0), scale)


def write(path, rows, rim):
    raw = path + ".raw.png"
    height, width = len(rows), len(rows[0])
    stock.write_png(raw, width, height, lambda x, y: rows[y][x])
    stock.finish(raw, path, rim)


def picture(path, kind, colour, width, height, stage=0, top=False):
    setup(kind, colour, top)
    (top_view if top else side_view)(width, height)
    rows = render_raw(path + ".v.png", width, height)
    if stage:
        low, high = stock.bounds()
        built = width * stage / (STAGES + 1)
        for row in rows:
            for x in range(width):
                if x >= built:
                    row[x] = (0, 0, 0, 0)
        # The scaffolding alone, under the same camera, laid over the part built.
        for obj in list(bpy.context.scene.objects):
            if obj.type == "MESH":
                bpy.data.objects.remove(obj, do_unlink=True)
        scaffold(low, high)
        bars = render_raw(path + ".s.png", width, height)
        rows = [[over(bars[y][x], rows[y][x]) for x in range(width)] for y in range(height)]
    write(path, rows, rim=not stage)


def main():
    from make_stock_pictures import worksheet
    assets = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or assets
    table = lambda name: os.path.join(assets, name)
    postfixes = {row["Name"]: row.get("PostFix", "") for row in worksheet(table("vehicleweapons.xml"))}
    count = 0
    for row in worksheet(table("vehicles.xml")):
        image = row["Image"]
        colour = COLOURS.get(image.rsplit("/", 1)[-1], (0.35, 0.35, 0.3))
        cells_x, cells_y = int(row.get("BoardingWidth") or 1), int(row.get("BoardingHeight") or 1)
        stages = [(s, "" if s == 0 else "_construct%d" % s) for s in range(STAGES + 1)]
        # The game picks the bare vehicle's stages the other way round (its "_construct1" shows while the
        # vehicle is nearly done), so its pictures are built up in that order.
        for stage, suffix in stages:
            built = STAGES + 1 - stage if stage else 0
            picture(os.path.join(out, image + suffix + ".png"), None, colour, VEHICLE_W, VEHICLE_H, built)
            count += 1
        for name in filter(None, row.get("PrimaryWeapons", "").split(";")):
            if name not in postfixes:
                continue
            postfix = postfixes[name]
            kind = postfix.lstrip("_")
            for stage, suffix in stages:
                picture(os.path.join(out, image + postfix + suffix + ".png"), kind, colour, VEHICLE_W, VEHICLE_H,
                        stage)
                picture(os.path.join(out, image + postfix + "small" + suffix + ".png"), kind, colour, SMALL_W,
                        SMALL_H, stage)
                count += 2
            picture(os.path.join(out, image + "Boarding" + postfix + ".png"), kind, colour, cells_x * 32,
                    cells_y * 32, top=True)
            count += 1
    art.report("vehicle pictures", count)


if __name__ == "__main__":
    main()
