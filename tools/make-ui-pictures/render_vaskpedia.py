"""Renders the encyclopedia's entry pictures (256 x 160) from the shared models (run inside Blender):

    nice -n 10 blender -b -t 2 -P tools/make-ui-pictures/render_vaskpedia.py -- [assets folder]

Each picture is one model seen three-quarter from the front-left under the shared light, against a dark sky.
The names are the pictures vaskpedia.xml uses; a name with no model here keeps its drawn picture
(vaskpedia_pictures.py).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blender-art"))
import art_scene as art  # noqa: E402
import art_models as models  # noqa: E402

WIDTH, HEIGHT = 256, 160


# name: (builder, metres across the picture, height the camera aims at)
PICTURES = {
    "lancer": (lambda: models.human_craft(9, 8, 0.7, 2), 12, 0),
    "fighter": (lambda: models.ufo(4.0, 1.1, pods=3), 10.5, 0),
    "velari": (lambda: models.humanoid("alien_skin_grey", "cloth_blue", head=1.6, bulk=0.75, height=1.5,
                                       eyes="eye"), 3.0, 0.9),
    "korrath": (lambda: models.humanoid("alien_skin", "armour_heavy", "alien_skin", head=1.1, bulk=1.35,
                                        height=2.1, eyes="alien_glow", crest=True, shoulders="steel"), 4.0, 1.2),
    "mechanoid": (models.mechanoid, 4.6, 1.0),
    "warden": (models.tank, 6.6, 0.9),
    "rifle": (models.rifle, 1.4, 0),
    "missile": (models.missile, 3.6, 0),
    "trackercannon": (models.cannon, 2.8, 0),
    "flashgrenade": (models.grenade, 0.36, 0.08),
    "platedarmour": (models.armour_suit, 3.4, 1.1),
    "alloys": (models.ingots, 1.5, 0.1),
    "aurelite": (models.crystals, 0.9, 0.18),
    "invasion": (models.planet_invaded, 10.5, 0.8),
    "finalbriefing": (models.alien_spire, 9.5, 2.2),
    "carrack": (lambda: models.human_craft(12, 10, 1.1, 2), 15, 0),
    # The items' own models from the stores pictures, framed to fill the picture (no size given).
    "arclance": (lambda: stock().MODELS["arclance"](), None, 0),
    "plasmas": (lambda: stock().MODELS["plasmacaster"](), None, 0),
    "mags": (lambda: stock().MODELS["magdriver"](), None, 0),
    "harpoon": (lambda: stock().MODELS["av_harpoon"](), None, 0),
    "strider": (lambda: stock().MODELS["strider"](), None, 0),
    "lasers": (lambda: laser_bench(), None, 0),
    "decryptor": (lambda: decryptor(), None, 0),
}


def stock():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "make-stock-pictures"))
    import render_stock_pictures
    return render_stock_pictures


def laser_bench():
    """A laser emitter on a test bench: a finned barrel in coils, its red beam striking a scorched plate."""
    art.box((0, 0, 0.05), (2.4, 0.8, 0.1), "steel_dark", bevel=0.02)
    art.cylinder((-0.55, 0, 0.35), 0.16, 0.9, "hull_light", rotation=(0, math.radians(90), 0))
    for k in range(4):
        art.torus((-0.85 + 0.2 * k, 0, 0.35), 0.19, 0.035, "accent", rotation=(0, math.radians(90), 0))
    art.box((-0.55, 0, 0.17), (0.5, 0.2, 0.16), "steel", bevel=0.02)
    art.cylinder((0.35, 0, 0.35), 0.03, 0.9, art.material("beam", (1.0, 0.12, 0.08), emission=6.0),
                 rotation=(0, math.radians(90), 0))
    art.box((0.9, 0, 0.4), (0.08, 0.6, 0.7), "steel_dark", bevel=0.02)
    art.sphere((0.85, 0, 0.35), 0.09, art.material("hot", (1.0, 0.5, 0.1), emission=4.0))


def decryptor():
    """The decryptor: racks of machines with lit screens round an alien data core held in a cradle."""
    screen = art.material("screen", (0.2, 0.9, 1.0), emission=2.5)
    for k, y in enumerate((-1.0, 1.0)):
        art.box((-0.3, y, 0.9), (0.8, 0.6, 1.8), "hull", bevel=0.04)
        for z in (0.5, 0.9, 1.3):
            art.box((0.11, y, z), (0.02, 0.44, 0.12), screen)
    art.box((0.3, 0, 0.3), (0.9, 0.9, 0.6), "steel_dark", bevel=0.05)
    art.box((0.3, 0, 0.85), (0.45, 0.45, 0.45), "alien_hull", bevel=0.06)
    art.sphere((0.3, 0, 0.85), 0.3, "alien_glow")
    for side in (1, -1):
        art.cylinder((0.3, side * 0.5, 1.0), 0.03, 0.9, "steel", rotation=(math.radians(side * 35), 0, 0))


def main():
    folder = art.assets_folder()
    scene = art.reset(samples=24)
    scene.render.film_transparent = False
    scene.world.node_tree.nodes["Background"].inputs[0].default_value = (0.05, 0.07, 0.11, 1)
    scene.world.node_tree.nodes["Background"].inputs[1].default_value = 1.0
    count = 0
    for name, make in PICTURES.items():
        art.clear_objects()
        build, size, aim = make
        build()
        art.three_quarter(size or 1, (0, 0, aim))
        if size is None:
            art.fit(WIDTH, HEIGHT, 0.82)
        art.render(os.path.join(folder, "vaskpedia", name + ".png"), WIDTH, HEIGHT)
        count += 1
    art.report("encyclopedia", count)


main()
