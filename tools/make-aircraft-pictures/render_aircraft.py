"""Renders the list and hangar pictures of every flying craft in the aircraft table (run inside Blender):

    nice -n 10 blender -b -t 2 -P tools/make-aircraft-pictures/render_aircraft.py -- [assets folder]

For each "airplane." row of aircrafts.xml its "Image" (128 x 64, the geoscape and list picture; not for our own
flying craft, whose "Image" is the aircraft screen's design picture) and the "hangar/" variant (256 x 128, the
purchase and hangar picture, seen from above as the base screen's hangars are), the list picture three-quarter,
under the shared light. Our craft are built longer or bulkier by their soldier room and weapon slots, alien craft
wider by their hit points. Each "alienbase." row's "Image" (128 x 64) with its three building stages
"_construct1" to "_construct3" and its hangar variant are rendered too (a dome complex, rising inside lit pylons
while it is built), and so is our base as the craft that defends it, "airplane.human.base" (a walled apron with a
hangar, a tower, a radar and a craft on its pad; three-quarter at 128 x 64, from above for the hangar variant).
The air-combat pictures are rendered by render_aircraft_combat.py; the aircraft screen's design pictures by
render_aircraft_screen.py.
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blender-art"))
import art_scene as art  # noqa: E402
import art_models as models  # noqa: E402


def number(row, key):
    try:
        return float(row.get(key, "0") or 0)
    except ValueError:
        return 0.0


def build(row):
    """Builds the row's craft and returns the metres the picture should span."""
    name = row.get("Name", "")
    if name.startswith("airplane.alien."):
        hp = number(row, "HitPoints")
        radius = 3.0 + hp / 100.0
        return models.ufo(radius, radius * 0.28, pods=0 if hp < 100 else (3 if hp < 200 else 4))
    soldiers = number(row, "Soldiers")
    slots = number(row, "NormalWeapons") + number(row, "HeavyWeapons") + number(row, "SuperheavyWeapons")
    if soldiers:
        return models.human_craft(10 + soldiers * 0.4, 9 + slots, 1.1 + soldiers * 0.06, 2 + (soldiers > 10),
                                  mat="hull_light")
    return models.human_craft(9, 7 + slots, 0.7, 2)


# The alien bases by size: the main dome's radius and the small domes round it.
BASE_SIZES = {"small": (2.4, 0), "medium": (2.8, 2), "large": (3.2, 4)}
STAGES = 3


def alien_base(size, stage):
    """An alien base on a patch of scorched ground: a dome ringed by smaller ones, a spire on top. A stage
    1 to STAGES of construction shows the dome rising inside scaffolding of glowing pylons, the small domes
    and the spire coming last; stage 0 is the finished base."""
    radius, satellites = BASE_SIZES.get(size, BASE_SIZES["small"])
    share = 1.0 if stage == 0 else stage / (STAGES + 1.0)
    art.cylinder((0, 0, 0.05), radius * (2.0 if satellites else 1.35), 0.1, "concrete_dark", vertices=48)
    art.cylinder((0, 0, 0.12), radius * 1.15, 0.08, "steel_dark", vertices=6)
    art.sphere((0, 0, 0.1), radius, "alien_hull", scale=(1, 1, 0.55 * share))
    if stage == 0 or stage == STAGES:
        art.torus((0, 0, 0.25), radius * 1.02, 0.07, "alien_glow")
    for k in range(satellites):
        a = math.radians(360.0 * k / satellites + 30)
        at = (radius * 1.55 * math.cos(a), radius * 1.55 * math.sin(a))
        if stage == 0 or stage >= 2:
            art.sphere((at[0], at[1], 0.1), radius * 0.38, "alien_hull", scale=(1, 1, 0.6 * share))
            art.cylinder(((at[0]) / 2, at[1] / 2, 0.25), 0.18, radius * 1.0, "alien_hull", vertices=8,
                         rotation=(0, math.radians(90), a))
    if stage == 0:
        art.cylinder((0, 0, radius * 0.55 + 1.0), 0.45, 2.6, "alien_hull", vertices=6, radius2=0.05)
        art.sphere((0, 0, radius * 0.55 + 2.35), 0.22, "alien_glow")
    else:
        # Pylons round the rising dome, their tips lit.
        for k in range(8):
            a = math.radians(45 * k)
            x, y = radius * 1.12 * math.cos(a), radius * 1.12 * math.sin(a)
            art.cylinder((x, y, radius * 0.35), 0.07, radius * 0.7, "scaffold", vertices=8)
            art.sphere((x, y, radius * 0.7), 0.12, "alien_glow")


def human_base():
    """Our base as the craft that defends it: a walled concrete apron on grass with an arched hangar, a
    control tower, a radar dish, two low blocks and a landing pad with a small craft parked on it."""
    art.box((0, 0, -0.5), (17, 9, 1.0), "grass")
    art.box((0, 0, 0.06), (15.5, 7.6, 0.12), "concrete", bevel=0.05)
    for y in (-3.9, 3.9):
        art.box((0, y, 0.35), (15.6, 0.2, 0.7), "concrete_dark", bevel=0.04)
    for x in (-7.85, 7.85):
        art.box((x, 0, 0.35), (0.2, 7.8, 0.7), "concrete_dark", bevel=0.04)
    # The hangar: a half-cylinder roof lying along x, its doors facing the pad.
    art.cylinder((-3.2, 0.6, 0.12), 2.3, 5.2, "hull", vertices=32, rotation=(0, math.radians(90), 0))
    art.box((-0.55, 0.6, 1.05), (0.12, 3.6, 1.9), "steel_dark", bevel=0.03)
    art.box((-0.5, 0.6, 2.1), (0.14, 3.0, 0.14), "accent")
    # The control tower and its glass cab.
    art.cylinder((4.6, -2.4, 1.6), 0.45, 3.2, "concrete", vertices=16)
    art.box((4.6, -2.4, 3.45), (1.4, 1.4, 0.6), "glass", bevel=0.06)
    art.box((4.6, -2.4, 3.85), (1.6, 1.6, 0.15), "steel", bevel=0.03)
    # The radar: a dish tilted to the sky on a post.
    art.cylinder((-6.2, -2.6, 0.9), 0.12, 1.6, "steel", vertices=12)
    dish = art.sphere((-6.2, -2.6, 1.9), 0.9, "hull_light", scale=(1, 1, 0.3))
    dish.rotation_euler = (math.radians(35), 0, math.radians(30))
    art.sphere((-6.2, -2.6, 2.05), 0.12, "accent")
    # Two low blocks of quarters and stores.
    art.box((1.8, -2.7, 0.6), (3.2, 1.6, 1.0), "concrete", bevel=0.08)
    art.box((1.8, -2.7, 1.14), (3.0, 1.4, 0.08), "steel_dark")
    art.box((-3.4, -2.9, 0.5), (2.6, 1.3, 0.8), "concrete", bevel=0.08)
    art.box((-3.4, -2.9, 0.93), (2.4, 1.1, 0.08), "steel_dark")
    # The landing pad with its ring and a craft standing on it.
    art.cylinder((3.6, 1.5, 0.16), 2.1, 0.06, "concrete_dark", vertices=32)
    art.torus((3.6, 1.5, 0.2), 1.8, 0.06, "accent")
    bpy.context.view_layer.update()
    before = set(bpy.context.scene.objects)
    models.human_craft(3.0, 2.6, 0.26, 2, mat="hull_light")
    for obj in set(bpy.context.scene.objects) - before:
        obj.location = (obj.location[0] + 3.6, obj.location[1] + 1.5, obj.location[2] + 0.55)
    return 17.0


def main():
    folder = art.assets_folder()
    art.reset(samples=24)
    count = 0
    for row in art.worksheet(os.path.join(folder, "aircrafts.xml")):
        image = row.get("Image", "")
        if row.get("Name", "").startswith("alienbase.") and image:
            size = row["Name"].split(".")[1]
            head, tail = os.path.split(image)
            # The finished base first: its framing holds for the building stages, so the base grows in place.
            for stage in range(STAGES + 1):
                art.clear_objects()
                alien_base(size, stage)
                if stage == 0:
                    art.top_down(1, 1)
                    art.fit(256, 128, 0.94)
                    art.render(os.path.join(folder, head, "hangar", tail + ".png"), 256, 128)
                    count += 1
                    art.three_quarter(1, azimuth=40, elevation=26)
                    art.fit(128, 64, 0.94)
                    orbit = bpy.context.scene.camera
                bpy.context.scene.camera = orbit
                suffix = "_construct%d" % stage if stage else ""
                art.render(os.path.join(folder, image + suffix + ".png"), 128, 64)
                count += 1
            continue
        if row.get("Name") == "airplane.human.base" and image:
            art.clear_objects()
            human_base()
            head, tail = os.path.split(image)
            art.three_quarter(1, azimuth=40, elevation=26)
            art.fit(128, 64, 0.96)
            art.render(os.path.join(folder, image + ".png"), 128, 64)
            art.top_down(1, 1)
            art.fit(256, 128, 0.98)
            art.render(os.path.join(folder, head, "hangar", tail + ".png"), 256, 128)
            count += 2
            continue
        if not row.get("Name", "").startswith("airplane.") or not image:
            continue
        art.clear_objects()
        size = build(row)
        art.three_quarter(size * 1.05, azimuth=40, elevation=22)
        head, tail = os.path.split(image)
        # Our own flying craft's "Image" is the aircraft screen's side-on design picture, over which the
        # hardpoints are placed; render_aircraft_screen.py renders it.
        if not (row.get("Name", "").startswith("airplane.human.") and row.get("ACImage")):
            art.render(os.path.join(folder, image + ".png"), 128, 64)
            count += 1
        # The hangar picture lies over the base screen's top-down hangar cells, so it is seen from above too.
        art.top_down(size * 1.9, size * 0.95)
        art.render(os.path.join(folder, head, "hangar", tail + ".png"), 256, 128)
        count += 1
    art.report("aircraft", count)


if __name__ == "__main__":
    main()
