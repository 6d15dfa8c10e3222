"""Renders the battle HUD's hand and quick-throw pictures (run inside Blender, see tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-ui-pictures/render_hud_weapons.py -- [assets folder]

The names and sizes are those hud_hand_pictures.py draws (it keeps these unless "--flat" is given or one is
missing):
  every "GUIImage" of weapons_gc.xml and        128 x 64, the weapon from the side, muzzle right, and a 64 x 32
  vehicleweapons_gc.xml                         copy in the "small" folder beside it; a small item (grenade,
                                                charge, medical kit) three-quarter
  gui/quickthrowimages/<drag picture>           64 x 64 and 32 x 32 under "small/", the ammunition, rocket,
                                                grenade or charge three-quarter
The models are the stock pictures' (render_stock_pictures.py; the few items that have none are the ground
pictures', render_ground_items.py), so a weapon looks the same in the hand, on the equipment screen and on the
ground; like the stock pictures they get a one-pixel light rim, which reads on the HUD's dark buttons.
"""
import math
import os
import sys

import bpy
from mathutils import Matrix

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "make-stock-pictures"))
sys.path.insert(0, os.path.join(HERE, "..", "make-ground-item-pictures"))
import render_stock_pictures as stock  # noqa: E402
import render_ground_items as ground  # noqa: E402
from render_stock_pictures import art  # noqa: E402
from hud_hand_pictures import EQUIPMENT_PICTURE, GUI_IMAGE, QUICK_THROW, WEAPON_H, WEAPON_W, small_variant  # noqa

R = math.radians
# Items shown three-quarter rather than from the side.
ROUND = ("grenade", "charge", "medkit", "ammo")
VEHICLE_WEAPONS = ("cannon", "rockets", "mg", "howitzer", "lance")


def build(stem):
    if stem in VEHICLE_WEAPONS:
        return stock.vehicle_weapon(stem)
    if stem in ground.EXTRA:
        return ground.EXTRA[stem]()
    return stock.MODELS[stem]()


def render(stem, path, width, height):
    art.reset(samples=32)
    bpy.context.scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    art.fill_light(0, 25, energy=1.6)
    build(stem)
    if stem.startswith(ROUND):
        art.three_quarter(1.0, azimuth=40, elevation=30)
    else:
        # From the side, muzzle right, rolled a little to show the top.
        stock.turn_all(Matrix.Rotation(R(stock.ROLL), 4, "X"))
        art._camera("side", (0, -60, 0), (R(90), 0, 0), 1.0)
    art.fit(width, height, fill=0.9)
    raw = path + ".raw.png"
    art.render(raw, width, height)
    stock.finish(raw, path)


def main():
    assets = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or assets
    only = os.environ.get("ART_ONLY", "")
    read = lambda name: open(os.path.join(assets, name), encoding="utf-8").read()
    jobs = []
    for table in ("weapons_gc.xml", "vehicleweapons_gc.xml"):
        for image in sorted(set(GUI_IMAGE.findall(read(table)))):
            stem = image.rpartition("/")[2]
            jobs.append((stem, image, WEAPON_W, WEAPON_H))
            jobs.append((stem, small_variant(image), WEAPON_W // 2, WEAPON_H // 2))
    names = set()
    for table in ("weapons.xml", "ammos.xml"):
        names.update(EQUIPMENT_PICTURE.findall(read(table)))
    for name in sorted(names):
        stem = name.replace("drag_", "", 1)
        jobs.append((stem, "gui/quickthrowimages/" + name, QUICK_THROW, QUICK_THROW))
        jobs.append((stem, "gui/quickthrowimages/small/" + name, QUICK_THROW // 2, QUICK_THROW // 2))
    count = 0
    for stem, image, width, height in jobs:
        if only and only not in image:
            continue
        render(stem, os.path.join(out, image + ".png"), width, height)
        count += 1
    art.report("HUD weapon pictures", count)


if __name__ == "__main__":
    main()
