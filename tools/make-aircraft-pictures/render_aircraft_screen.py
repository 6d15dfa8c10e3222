"""Renders the aircraft screen's design pictures of our own flying craft (run inside Blender, see
tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-aircraft-pictures/render_aircraft_screen.py -- [assets folder]

For each "airplane.human." row of aircrafts.xml with an "ACImage" (the craft that fly), its "Image" at the
design size of 1960 x 985 (the screen places the hardpoints and the troop bay in these pixels, so the size stays
and the craft fills the middle of it as the drawn picture did), and the three production stages "Image" +
"_construct1" to "_construct3": the craft standing from the tail up to a quarter, a half and three quarters of
its length, the rest bare scaffolding. The craft is the one render_aircraft.py renders for the hangar, built by
the same rule from the row, seen from the side and a little above, nose right. make_aircraft_pictures.py keeps
these pictures unless "--flat" is given or one is missing.

The hardpoints' weapon pictures, every "Image" of aircraftweapons.xml (64 x 32, the weapon from the side
pointing right, with the stock pictures' light rim, on the screen's dark slot frames), are rendered here too from
the stock pictures' models of the aircraft weapons (render_stock_pictures.py); the aliens' weapons, which have
none, are built here.

To keep the files small the craft is rendered at a third of the size and each point repeated: the screen shows
the picture at about a quarter of its design size anyway.
"""
import array
import math
import os
import sys

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
sys.path.insert(0, HERE)
import art_scene as art  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "make-stock-pictures"))
import render_stock_pictures as stock  # noqa: E402
import art_models as models  # noqa: E402
from render_aircraft import number  # noqa: E402

WIDTH, HEIGHT = 1960, 985
STAGES = 3
# The share of the picture's width the craft spans (the drawn picture's hull spanned 90 %).
FILL = 0.88
# Rendered at this share of the design size and scaled up.
SCALE = 1 / 3
SAMPLES = 64


def render_pixels(path, width, height):
    """Renders the scene at width x height and returns its pixels at the design size (floats, RGBA, bottom row
    first), each point repeated: repeated rows and points cost a PNG next to nothing."""
    art.render(path, width, height)
    image = bpy.data.images.load(path)
    small = array.array("f", [0.0]) * (width * height * 4)
    image.pixels.foreach_get(small)
    bpy.data.images.remove(image)
    os.remove(path)
    pixels = array.array("f", [0.0]) * (WIDTH * HEIGHT * 4)
    for y in range(HEIGHT):
        source = min(y * height // HEIGHT, height - 1) * width * 4
        start = y * WIDTH * 4
        for x in range(WIDTH):
            i = source + min(x * width // WIDTH, width - 1) * 4
            pixels[start + x * 4:start + x * 4 + 4] = small[i:i + 4]
    return pixels


def save(path, pixels):
    """Writes the pixels as a PNG through the scene's output settings, with the faint points cleared."""
    faint = 4 / 255.0
    for i in range(3, len(pixels), 4):
        if pixels[i] < faint:
            pixels[i - 3] = pixels[i - 2] = pixels[i - 1] = pixels[i] = 0.0
    image = bpy.data.images.new("out", WIDTH, HEIGHT, alpha=True)
    image.pixels.foreach_set(pixels)
    view = bpy.context.scene.view_settings
    kept = (view.view_transform, view.look)
    view.view_transform, view.look = "Standard", "None"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save_render(path, scene=bpy.context.scene)
    view.view_transform, view.look = kept
    bpy.data.images.remove(image)


def scaffold(low, high):
    """Poles and rails round the craft's box, in front of it."""
    yellow = art.material("scaffold_bar", (0.85, 0.62, 0.08), roughness=0.5, metallic=0.3)
    x0, x1 = low[0] - 0.4, high[0] + 0.4
    z0, z1 = low[2] - 0.3, high[2] + 0.3
    y = low[1] - 0.5
    steps = 8
    for k in range(steps + 1):
        x = x0 + (x1 - x0) * k / steps
        art.cylinder((x, y, (z0 + z1) / 2), 0.09, z1 - z0, yellow, vertices=8)
    for k in range(4):
        z = z0 + (z1 - z0) * k / 3
        art.cylinder(((x0 + x1) / 2, y, z), 0.08, x1 - x0, yellow, vertices=8, rotation=(0, math.radians(90), 0))


def build(row):
    """The craft render_aircraft.py builds for the row, in the darker hull paint, which keeps its shading under
    the screen's light."""
    soldiers = number(row, "Soldiers")
    slots = number(row, "NormalWeapons") + number(row, "HeavyWeapons") + number(row, "SuperheavyWeapons")
    if soldiers:
        return models.human_craft(10 + soldiers * 0.4, 9 + slots, 1.1 + soldiers * 0.06, 2 + (soldiers > 10))
    return models.human_craft(9, 7 + slots, 0.7, 2)


def bounds():
    from mathutils import Vector
    bpy.context.view_layer.update()
    low, high = [1e9] * 3, [-1e9] * 3
    for obj in bpy.context.scene.objects:
        if obj.type == "MESH":
            for corner in obj.bound_box:
                point = obj.matrix_world @ Vector(corner)
                low = [min(a, b) for a, b in zip(low, point)]
                high = [max(a, b) for a, b in zip(high, point)]
    return low, high


def across(low, high):
    """The leftmost and rightmost pixel column of the box from low to high under the scene's camera."""
    from mathutils import Vector
    cam = bpy.context.scene.camera
    right = cam.matrix_world.to_3x3() @ Vector((1, 0, 0))
    per_metre = WIDTH / cam.data.ortho_scale
    columns = [WIDTH / 2 + (Vector((x, y, z)) - cam.location).dot(right) * per_metre
               for x in (low[0], high[0]) for y in (low[1], high[1]) for z in (low[2], high[2])]
    return int(min(columns)), int(max(columns))


HARDPOINT_W, HARDPOINT_H = 64, 32


def alien_weapon(kind):
    """The aliens' craft weapons: a pulse emitter (a ribbed barrel with a glowing muzzle) or a torpedo tube."""
    body = art.material("alien_weapon", (0.26, 0.50, 0.36), roughness=0.3, metallic=0.5)
    if kind == "alientorpedo":
        art.cylinder((0, 0, 0), 0.35, 2.4, body, rotation=(0, math.radians(90), 0))
        art.cylinder((1.45, 0, 0), 0.35, 0.5, stock.glow((0.2, 1.0, 0.5)), radius2=0.05,
                     rotation=(0, math.radians(90), 0))
        return
    art.cylinder((0, 0, 0), 0.22, 2.2, body, rotation=(0, math.radians(90), 0))
    for k in range(4):
        art.torus((-0.6 + 0.4 * k, 0, 0), 0.24, 0.05, stock.mat("barrel"), rotation=(0, math.radians(90), 0))
    art.sphere((1.15, 0, 0), 0.2, stock.glow((0.2, 1.0, 0.5)))


def render_hardpoint(image, path):
    art.reset(samples=32)
    bpy.context.scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    art.fill_light(0, 25, energy=1.6)
    kind = image.rsplit("/", 1)[-1]
    if "av_" + kind in stock.MODELS:
        stock.MODELS["av_" + kind]()
    else:
        alien_weapon(kind)
    art.three_quarter(1.0, azimuth=0, elevation=20)
    art.fit(HARDPOINT_W, HARDPOINT_H, fill=0.9)
    raw = path + ".raw.png"
    art.render(raw, HARDPOINT_W, HARDPOINT_H)
    stock.finish(raw, path)


def main():
    folder = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or folder
    only = os.environ.get("ART_ONLY", "")
    count = 0
    for row in art.worksheet(os.path.join(folder, "aircrafts.xml")):
        name, image = row.get("Name", ""), row.get("Image", "")
        if not (name.startswith("airplane.human.") and row.get("ACImage") and image) or only not in image:
            continue
        # Many samples: the smoother the render, the smaller the file.
        art.reset(samples=SAMPLES)
        art.fill_light(0, 20, energy=0.6)
        build(row)
        # From the side (the model's nose is +x) and a little above, so the wings show.
        art.three_quarter(1.0, azimuth=8, elevation=22)
        width, height = int(WIDTH * SCALE), int(HEIGHT * SCALE)
        art.fit(width, height, fill=FILL)
        craft = render_pixels(os.path.join(out, image + ".raw.png"), width, height)
        save(os.path.join(out, image + ".png"), craft)
        count += 1
        low, high = bounds()
        art.clear_objects()
        scaffold(low, high)
        bars = render_pixels(os.path.join(out, image + ".bars.png"), width, height)
        # Where the craft begins and ends across the picture (the camera is unchanged).
        left, right = across(low, high)
        for stage in range(1, STAGES + 1):
            built = max(0, min(WIDTH, left + (right - left) * stage // (STAGES + 1)))
            pixels = array.array("f", bars)
            for y in range(HEIGHT):
                start = y * WIDTH * 4
                pixels[start:start + built * 4] = craft[start:start + built * 4]
            save(os.path.join(out, image + "_construct%d.png" % stage), pixels)
            count += 1
    for row in art.worksheet(os.path.join(folder, "aircraftweapons.xml")):
        image = row.get("Image", "")
        if image and only in image:
            render_hardpoint(image, os.path.join(out, image + ".png"))
            count += 1
    art.report("aircraft screen pictures", count)


if __name__ == "__main__":
    main()
