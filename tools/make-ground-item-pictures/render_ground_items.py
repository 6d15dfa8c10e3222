"""Renders the pictures of items lying on the battle map and of the generic remains (run inside Blender, see
tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-ground-item-pictures/render_ground_items.py -- [assets folder]

The names and sizes are those make_ground_item_pictures.py draws (it keeps these unless "--flat" is given or
one is missing):
  grounditemimages/assaultrifle_ammo.png   20 x 20, the rifle magazine every clip and rocket on the ground shows
  every "GroundImage" of weapons_gc.xml    the weapon lying on its side, seen in the battle's projection and
                                           turned to lie across its tile; a long gun 64 x 24, a pistol 32 x 24,
                                           a grenade 20 x 20 and so on (each fits one 72 x 36 tile unscaled)
  every ground "Img" of config.xml's       40 x 22, a low heap of wreckage: torn cloth and a dark stain for a
  "DestroyedItems"                         human, teal-green flesh and chitin for an alien, bent metal for an item
  and their "InventoryImages"              the same heaps seen three-quarter at 32 pixels an inventory cell
                                           (3 x 3 for a corpse, 1 x 1 for an item), with the stock pictures' rim
The models are the stock pictures' (render_stock_pictures.py), so an item looks the same in the hand, on the
stock list and on the ground; the few items without a stock model are built here. A faint shadow under each item
sets it on the ground. The middle of every picture is opaque, since the battle map centres it on its tile.
"""
import math
import os
import random
import sys

import bpy
from mathutils import Matrix

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "make-stock-pictures"))
import render_stock_pictures as stock  # noqa: E402
from render_stock_pictures import art, glow, mat  # noqa: E402
import make_ground_item_pictures as flat  # noqa: E402

R = math.radians
CELL = 32
SHADOW = "ground_shadow"
# Degrees a long item is propped up towards the camera from lying flat.
PROP = 30
# Alpha (of 255) below which a point is cleared and from which it is made opaque.
FAINT, SOLID = 24, 200


def flare():
    art.cylinder((0, 0, 0), 0.025, 0.22, mat("red_polymer"), vertices=16, rotation=(0, R(90), 0))
    art.cylinder((0.12, 0, 0), 0.027, 0.03, mat("barrel"), vertices=16, rotation=(0, R(90), 0))
    art.sphere((0.14, 0, 0), 0.02, glow((1.0, 0.55, 0.15), 4.0))
    return 0.26


def combat_shield():
    art.box((0, 0, 0), (0.6, 0.04, 0.8), mat("gunmetal"), bevel=0.05)
    art.box((0, -0.025, 0.2), (0.4, 0.01, 0.12), mat("visor"))
    art.box((0, -0.025, -0.15), (0.45, 0.01, 0.05), mat("orange"))
    return 0.85


def flamethrower():
    stock.gun(0.75, 0.09, 0.3, magazine=False, stock=False, paint=("olive", "grip"))
    # The fuel tank under the body and the pilot light at the muzzle.
    art.cylinder((0.02, 0, -0.1), 0.045, 0.2, mat("red_polymer"), rotation=(0, R(90), 0))
    art.cylinder((0.47, 0, 0.018), 0.02, 0.02, glow((0.3, 0.6, 1.0), 2.0), rotation=(0, R(90), 0))
    return 0.8


def blade():
    art.box((-0.1, 0, 0), (0.14, 0.035, 0.04), mat("grip"), bevel=0.01)
    art.box((-0.02, 0, 0), (0.02, 0.04, 0.09), mat("brass"))
    art.box((0.17, 0, 0), (0.36, 0.008, 0.045), mat("barrel"), bevel=0.003)
    art.cylinder((0.36, 0, 0), 0.0225, 0.05, mat("barrel"), vertices=3, rotation=(0, R(90), 0))
    return 0.5


def medkit():
    white = art.material("medkit_white", (0.80, 0.80, 0.78), roughness=0.5)
    art.box((0, 0, 0), (0.26, 0.18, 0.09), white, bevel=0.015)
    art.box((0, 0, 0.046), (0.05, 0.14, 0.004), mat("red_polymer"))
    art.box((0, 0, 0.046), (0.16, 0.05, 0.004), mat("red_polymer"))
    art.box((0, -0.095, 0.01), (0.1, 0.012, 0.02), mat("grip"))
    return 0.3


def remains(name):
    """A low heap of wreckage whose pieces follow the name; its colours say what was destroyed."""
    rng = random.Random(name)
    if "human" in name:
        pieces = [art.material("torn_cloth", (0.20, 0.24, 0.14), roughness=0.9), mat("gunmetal"),
                  art.material("blood_dark", (0.25, 0.02, 0.02), roughness=0.3)]
        stain = art.material("stain_red", (0.10, 0.005, 0.005), roughness=0.8)
    elif "alien" in name:
        pieces = [art.material("alien_flesh", (0.14, 0.40, 0.34), roughness=0.35),
                  art.material("chitin", (0.22, 0.28, 0.30), roughness=0.3, metallic=0.5), mat("alien_body")]
        stain = art.material("stain_teal", (0.01, 0.08, 0.06), roughness=0.8)
    else:
        pieces = [mat("gunmetal"), mat("barrel"), mat("rocket"), mat("orange")]
        stain = art.material("stain_soot", (0.04, 0.04, 0.04), roughness=0.9)
    # A dark stain of a few overlapping blots under the pieces.
    for k in range(4):
        a = rng.uniform(0, 2 * math.pi)
        art.cylinder((0.15 * math.cos(a), 0.1 * math.sin(a), 0.004 + 0.001 * k), rng.uniform(0.16, 0.26), 0.008,
                     stain, vertices=16)
    for k in range(9):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0, 0.25)
        size = (rng.uniform(0.14, 0.3), rng.uniform(0.07, 0.16), rng.uniform(0.04, 0.1))
        art.box((r * math.cos(a), r * math.sin(a) * 0.7, size[2] / 2 + 0.01), size, pieces[k % len(pieces)],
                bevel=0.01, rotation=(R(rng.uniform(-20, 20)), R(rng.uniform(-20, 20)), R(rng.uniform(0, 180))))
    if "human" not in name and "alien" not in name:
        art.cylinder((0.1, 0.05, 0.06), 0.05, 0.3, mat("barrel"), rotation=(R(80), 0, R(rng.uniform(0, 180))))
    return 1.1


# The ground-only models, by the picture's file name; the rest are the stock pictures'.
EXTRA = {"flare": flare, "combatshield": combat_shield, "flamethrower": flamethrower, "blade": blade,
         "medkit": medkit, "grenade_stungas": lambda: stock.grenade((0.35, 0.60, 0.30)),
         "assaultrifle_ammo": stock.MODELS["ammo_rifle"]}


def build(key):
    if key.startswith("remains"):
        return remains(key)
    if key in EXTRA:
        return EXTRA[key]()
    return stock.MODELS[key]()


def lie_down(key):
    """Lays a model (built lying along +x, upright) on its side on the ground, along the screen's across, its
    top away from the camera; propped a little towards the camera (as on its grip), so that its shape reads
    from the battle's height."""
    flat = key.startswith(("grenade", "assaultrifle", "charge", "medkit", "remains"))
    turn = Matrix.Identity(4) if flat else Matrix.Rotation(R(-90 + PROP), 4, "X")
    # The battle camera looks along (-1, 1) at 45 degrees: its across runs along (1, 1).
    stock.turn_all(Matrix.Rotation(R(45), 4, "Z") @ turn)
    low, high = stock.bounds()
    stock.turn_all(Matrix.Translation((0, 0, -low[2])))


def shadow_catcher():
    bpy.ops.mesh.primitive_plane_add(size=20, location=(0, 0, 0))
    plane = bpy.context.active_object
    plane.name = SHADOW
    plane.is_shadow_catcher = True


def render_ground(key, path, width, height):
    art.reset(samples=32)
    bpy.context.scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    art.fill_light(45, 30, energy=1.2)
    build(key)
    lie_down(key)
    shadow_catcher()
    art.battle_iso(1.0)
    art.fit(width, height, fill=0.92, skip=(SHADOW,))
    raw = path + ".raw.png"
    art.render(raw, width, height)
    settle(raw, path, width, height)


def settle(raw, path, width, height):
    """Writes the render with its faint shadow fringe cleared and its nearly opaque points made opaque (so
    the item's middle, where the map centres it, is solid), and warns when the middle is not."""
    image = bpy.data.images.load(raw)
    values = list(image.pixels)
    bpy.data.images.remove(image)
    os.remove(raw)

    def pixel(x, y):
        i = ((height - 1 - y) * width + x) * 4
        r, g, b, a = (int(round(v * 255)) for v in values[i:i + 4])
        if a < FAINT:
            return (0, 0, 0, 0)
        return (r, g, b, 255 if a >= SOLID else a)

    stock.write_png(path, width, height, pixel)
    if pixel(width // 2, height // 2)[3] != 255:
        print("Error: the middle of %s is not opaque" % path)


def render_drag(key, path, width, height):
    """A remains heap as an inventory picture: three-quarter, with the stock pictures' rim."""
    art.reset(samples=32)
    bpy.context.scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    art.fill_light(0, 25, energy=1.6)
    remains(key)
    art.three_quarter(1.0, azimuth=40, elevation=40)
    art.fit(width, height, fill=stock.FILL)
    raw = path + ".raw.png"
    art.render(raw, width, height)
    stock.finish(raw, path)


def main():
    from make_stock_pictures import remains_pictures
    assets = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or assets
    only = os.environ.get("ART_ONLY", "")
    count = 0
    # Each picture keeps the size of its flat drawing, so that the battle map places every item as before.
    drawings = {flat.CLIP_IMAGE: flat.clip}
    for name in flat.ground_images(assets):
        drawings.setdefault(name, flat.shape_for(name))
    for name in flat.remains_images(assets):
        drawings.setdefault(name, lambda _colour, name=name: flat.remains(name))
    for name, draw in sorted(drawings.items()):
        if only and only not in name:
            continue
        width, height, _ = draw(flat.colour_of(name))
        render_ground(os.path.splitext(os.path.basename(name))[0], os.path.join(out, name), width, height)
        count += 1
    for drag, _, cells_x, cells_y in remains_pictures(os.path.join(assets, "config.xml")):
        if only and only not in drag:
            continue
        key = drag.rsplit("/", 1)[-1].replace("drag_", "", 1)
        render_drag(key, os.path.join(out, drag + ".png"), cells_x * CELL, cells_y * CELL)
        count += 1
    art.report("ground item pictures", count)


if __name__ == "__main__":
    main()
