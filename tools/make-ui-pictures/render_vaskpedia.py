"""Renders the encyclopedia's entry pictures (256 x 160) from the shared models (run inside Blender):

    nice -n 10 blender -b -t 2 -P tools/make-ui-pictures/render_vaskpedia.py -- [assets folder]

Each picture is one model seen three-quarter from the front-left under the shared light, against a dark sky.
The names are the pictures vaskpedia.xml uses; a name with no model here keeps its drawn picture
(vaskpedia_pictures.py).
"""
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
}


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
        art.three_quarter(size, (0, 0, aim))
        art.render(os.path.join(folder, "vaskpedia", name + ".png"), WIDTH, HEIGHT)
        count += 1
    art.report("encyclopedia", count)


main()
