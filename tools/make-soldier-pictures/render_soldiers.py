"""Renders the soldier pictures: recruit portraits and the soldier doll's layers (run inside Blender):

    nice -n 10 blender -b -t 2 -P tools/make-soldier-pictures/render_soldiers.py -- [assets folder]

The names come from the data, as in make_soldier_pictures.py (which still draws the flags, ranks, medals, role
pictures and seat slots):
  soldiernames.xml, soldiernamesfemale.xml   per face set and face ("cust" for the pre-named soldiers' own faces):
                                             "<folder>/faces/<face>_portrait" (48 x 48, three-quarter),
                                             "<folder>/hands/<face>" and, per armour, "<folder>/<armour>/<face>"
                                             (the head) on the doll's 48 x 96 canvas
  armours.xml                                per armour: "<folder>/<armour>/armour" (the suit, with helmet and
                                             gauntlets where the armour hides the face or the hands) and
                                             "<folder>/<armour>/armour_backpiece"
The doll is four layers drawn over each other: back piece, armour, head, hands. Each layer is rendered from the
same whole figure with the other layers' parts held out, so that what lies in front cuts what lies behind.
Faces vary by a seed from the face's name: skin tone by face set, hair colour and cut, head shape, beard.
"""
import hashlib
import math
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blender-art"))
import art_scene as art  # noqa: E402

R = math.radians
CUSTOM_FACES = 12
SEXES = {"soldierimages": True, "soldierimagesfemale": False}
FIGURE_W, FIGURE_H = 48, 96
# Skin tones (indices into art.SKIN_TONES) and hair colours each face set draws from.
SKINS = {"nordic": [0, 0, 1], "slavic": [0, 1, 1], "latin": [1, 2, 2], "eastasian": [1, 1, 2],
         "african": [3, 4, 4], "cust": [0, 1, 2, 3, 4]}
HAIRS = {"nordic": ["hair_fair", "hair_red", "hair_brown"], "slavic": ["hair_brown", "hair_fair", "hair_dark"],
         "cust": ["hair_dark", "hair_brown", "hair_fair", "hair_red", "hair_grey"]}
# Per armour: suit material, trim material, plates, bulk.
ARMOURS = {
    "armour.basic": ("cloth", "cloth_blue", False, 1.0),
    "armour.plated": ("cloth", "armour", True, 1.08),
    "armour.aurelite": ("armour_heavy", "aurelite_trim", True, 1.12),
    "armour.exosuit": ("steel", "steel_dark", True, 1.25),
}


class Seed:
    def __init__(self, text):
        self.bytes = hashlib.sha1(text.encode()).digest()
        self.at = 0

    def unit(self):
        self.at = (self.at + 1) % len(self.bytes)
        return self.bytes[self.at] / 255.0

    def pick(self, items):
        return items[int(self.unit() * len(items)) % len(items)]


def tag(obj, group):
    obj["layer"] = group
    return obj


def material_of(name):
    if name == "aurelite_trim":
        return art.material("aurelite", (0.8, 0.42, 0.08), emission=0.4)
    return name


def body(male, armour, helmet, gauntlets):
    """The figure below the neck, facing +x: suit, back piece, helmet and gauntlets, tagged by layer."""
    suit, trim, plates, bulk = ARMOURS.get(armour, ("cloth", "cloth_blue", False, 1.0))
    suit, trim = material_of(suit), material_of(trim)
    width = (1.0 if male else 0.88) * bulk
    for side in (1, -1):
        tag(art.cylinder((0, side * 0.11 * width, 0.5), 0.075 * bulk, 0.9, suit, vertices=16), "armour")
        tag(art.box((0.04, side * 0.11 * width, 0.06), (0.26, 0.13 * bulk, 0.12), "steel_dark", bevel=0.03), "armour")
        tag(art.cylinder((0, side * 0.27 * width, 1.16), 0.06 * bulk, 0.56, suit, vertices=16,
                         rotation=(R(side * 6), 0, 0)), "armour")
        if plates:
            tag(art.sphere((0.02, side * 0.24 * width, 1.43), 0.11 * bulk, trim, scale=(1, 1, 0.7)), "armour")
            tag(art.box((0.06, side * 0.11 * width, 0.5), (0.06, 0.12 * bulk, 0.14), trim, bevel=0.02), "armour")
        hand = (0.03, side * 0.285 * width, 0.84)
        if gauntlets:
            tag(art.sphere(hand, 0.075 * bulk, trim), "armour")
        else:
            tag(art.sphere(hand, 0.05, "skin"), "hands")
    tag(art.sphere((0, 0, 1.22), 0.22 * width, suit, scale=(0.62, 1, 1.45)), "armour")
    tag(art.box((0.0, 0, 0.92), (0.2, 0.3 * width, 0.06), trim if plates else "steel_dark"), "armour")
    if plates:
        tag(art.box((0.11, 0, 1.28), (0.06, 0.3 * width, 0.34), trim, bevel=0.04), "armour")
    else:
        for side in (1, -1):
            tag(art.box((0.13, side * 0.08, 1.3), (0.03, 0.09, 0.08), trim), "armour")
    tag(art.box((-0.2, 0, 1.28), (0.18, 0.56 * width, 0.46), "steel_dark" if plates else "cloth", bevel=0.05),
        "backpiece")
    tag(art.cylinder((-0.22, 0.22 * width, 1.6), 0.015, 0.3, "steel"), "backpiece")
    if helmet:
        tag(art.sphere((0, 0, 1.73), 0.145, trim if armour == "armour.exosuit" else suit, scale=(1.05, 0.95, 1.0)),
            "armour")
        tag(art.box((0.12, 0, 1.73), (0.06, 0.2, 0.07), art.material("visor", (0.2, 0.8, 1.0), emission=1.5)),
            "armour")


def head(seed, ethnicity, male):
    """The head and neck of a face: shape, skin, eyes, nose, ears, hair and perhaps a beard."""
    skin = art.material("skin", art.SKIN_TONES[seed.pick(SKINS.get(ethnicity, [1, 2]))], roughness=0.55)
    hair = seed.pick(HAIRS.get(ethnicity, ["hair_dark", "hair_dark", "hair_brown"]))
    if seed.unit() < 0.1:
        hair = "hair_grey"
    sx, sy, sz = 1 + (seed.unit() - 0.5) * 0.16, 0.86 + (seed.unit() - 0.5) * 0.12, 1.1 + (seed.unit() - 0.5) * 0.14
    if not male:
        sy *= 0.95
    z = 1.69
    tag(art.cylinder((0, 0, 1.56), 0.05, 0.12, skin), "head")
    tag(art.sphere((0, 0, z), 0.105, skin, scale=(sx, sy, sz)), "head")
    eye_y = 0.035 + seed.unit() * 0.01
    for side in (1, -1):
        tag(art.sphere((0.092 * sx, side * eye_y, z + 0.012), 0.013, "eye"), "head")
        tag(art.box((0.095 * sx, side * eye_y, z + 0.04), (0.01, 0.035, 0.008), hair), "head")
        tag(art.sphere((0, side * 0.1 * sy, z), 0.022, skin, scale=(0.6, 0.5, 1)), "head")
    tag(art.sphere((0.11 * sx, 0, z - 0.015), 0.016 + seed.unit() * 0.008, skin, scale=(1, 0.8, 1.3)), "head")
    tag(art.box((0.093 * sx, 0, z - 0.06), (0.01, 0.04, 0.007), art.material("lips", (0.35, 0.12, 0.1))), "head")
    cut = seed.unit()
    if male:
        if cut < 0.75:
            tag(art.sphere((-0.012, 0, z + 0.03 + cut * 0.01), 0.108, hair, scale=(sx, sy * 1.04, 0.95)), "head")
        if seed.unit() < 0.3:
            tag(art.sphere((0.03, 0, z - 0.055), 0.08, hair, scale=(sx, sy * 1.1, 0.65)), "head")
    else:
        tag(art.sphere((-0.012, 0, z + 0.03), 0.112, hair, scale=(sx, sy * 1.06, 0.97)), "head")
        if cut < 0.45:
            tag(art.sphere((-0.06, 0, z - 0.08), 0.1, hair, scale=(0.8, 1.15, 1.4)), "head")
        elif cut < 0.8:
            tag(art.sphere((-0.12, 0, z + 0.04), 0.05, hair), "head")


def show(visible, held):
    """Renders only the parts of the visible layers, cutting out those of the held ones; hides the rest."""
    for obj in art.bpy.context.scene.objects:
        if obj.type != "MESH":
            continue
        layer = obj.get("layer", "")
        obj.hide_render = layer not in visible and layer not in held
        obj.is_holdout = layer in held


def clear_layer(group):
    for obj in list(art.bpy.context.scene.objects):
        if obj.type == "MESH" and obj.get("layer") == group:
            art.bpy.data.objects.remove(obj, do_unlink=True)


def read(path):
    return open(path, encoding="utf-8").read()


def doll_camera():
    art.three_quarter(1.95, (0, 0, 0.95), azimuth=80, elevation=4)


def portrait_camera():
    art.three_quarter(0.38, (0, 0, 1.63), azimuth=62, elevation=6)


def main():
    folder = art.assets_folder()
    scene = art.reset(samples=20)
    scene.world.node_tree.nodes["Background"].inputs[0].default_value = (0.16, 0.19, 0.24, 1)
    art.fill_light(70, 20, 1.4)
    armour_text = read(os.path.join(folder, "armours.xml"))
    covers = {name: ("<hideface" in block, "<hidehands" in block)
              for name, block in re.findall(r'<Armour name="([^"]+)"(.*?)</Armour>', armour_text, re.S)}
    count = 0
    for sub, male in SEXES.items():
        names = read(os.path.join(folder, "soldiernames.xml" if male else "soldiernamesfemale.xml"))
        sets = [(name, int(n)) for name, n in re.findall(r'<Ethnicity name="([^"]+)" count="(\d+)"', names)]
        sets.append(("cust", CUSTOM_FACES))
        faces = [(e, "%s%02d" % (e, k)) for e, n in sets for k in range(n)]
        for armour, (helmet, gauntlets) in covers.items():
            art.clear_objects()
            body(male, armour, helmet, gauntlets)
            doll_camera()
            scene.render.film_transparent = True
            show({"armour"}, set())
            art.render(os.path.join(folder, sub, armour, "armour.png"), FIGURE_W, FIGURE_H)
            show({"backpiece"}, set())
            art.render(os.path.join(folder, sub, armour, "armour_backpiece.png"), FIGURE_W, FIGURE_H)
            count += 2
            for ethnicity, key in faces:
                clear_layer("head")
                head(Seed(sub + key), ethnicity, male)
                show({"head"}, {"armour"} if not helmet else set())
                art.render(os.path.join(folder, sub, armour, key + ".png"), FIGURE_W, FIGURE_H)
                count += 1
        # Portraits and hands in the plain uniform.
        art.clear_objects()
        body(male, "armour.basic", False, False)
        for ethnicity, key in faces:
            clear_layer("head")
            seed = Seed(sub + key)
            head(seed, ethnicity, male)
            skin = art.material("skin", art.SKIN_TONES[Seed(sub + key).pick(SKINS.get(ethnicity, [1, 2]))],
                                roughness=0.55)
            for obj in scene.objects:
                if obj.get("layer") == "hands":
                    obj.data.materials[0] = skin
            doll_camera()
            scene.render.film_transparent = True
            show({"hands"}, set())
            art.render(os.path.join(folder, sub, "hands", key + ".png"), FIGURE_W, FIGURE_H)
            portrait_camera()
            scene.render.film_transparent = False
            show({"head", "armour"}, set())
            art.render(os.path.join(folder, sub, "faces", key + "_portrait.png"), 48, 48)
            count += 2
    art.report("soldiers", count)


if __name__ == "__main__":
    main()
