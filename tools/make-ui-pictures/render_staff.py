"""Renders the staff figures that stand at the left of the management screen's tabs (run inside Blender):

    nice -n 10 blender -b -t 2 -P tools/make-ui-pictures/render_staff.py -- [assets folder]

  ui_screens/ui_research/research_person1..4     a scientist in a lab coat with a tablet
  ui_screens/ui_workshop/workshop_person, 2..4   an engineer in overalls and a hard hat with a wrench
  ui_screens/ui_personnel/personnel_person, 2..4 a soldier in fatigues and a beret
  ui_screens/ui_stores/stores_person1..4         a quartermaster in a work jacket and cap with a clipboard
Each is 240 x 600, the whole figure standing on the picture's bottom edge, seen three-quarter from the front-left
under the shared light; one picture per background level, each a different person (face and skin from a seed of
the picture's name, as the soldiers' faces are) with a badge that is brighter at each level. The names are those
make_ui_pictures.py uses (which draws flat figures only with "--flat" or when one is missing).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "make-soldier-pictures"))
import art_scene as art  # noqa: E402
from render_soldiers import SKINS, Seed, head  # noqa: E402
from make_ui_pictures import write_png  # noqa: E402

R = math.radians
WIDTH, HEIGHT = 240, 600
ETHNICITIES = ["nordic", "slavic", "latin", "eastasian", "african"]


def cloth(name, colour, rough=0.85):
    return art.material("staff_" + name, colour, roughness=rough, metallic=0.0)


def legs(trousers, shoes):
    for side in (1, -1):
        art.cylinder((0, side * 0.11, 0.5), 0.078, 0.9, trousers, vertices=16)
        art.box((0.04, side * 0.11, 0.06), (0.26, 0.12, 0.12), shoes, bevel=0.03)


def torso(shirt, width=1.0):
    art.sphere((0, 0, 1.22), 0.22 * width, shirt, scale=(0.62, 1, 1.45))
    art.cylinder((0, 0, 0.94), 0.15, 0.12, shirt, vertices=16)


def arms(sleeve, skin, bent=None):
    """Both arms hanging; the side given in `bent` reaches forward at the elbow, holding something."""
    for side in (1, -1):
        if side == bent:
            art.cylinder((0, side * 0.27, 1.3), 0.06, 0.3, sleeve, vertices=16, rotation=(R(side * 6), 0, 0))
            art.cylinder((0.13, side * 0.27, 1.15), 0.055, 0.3, sleeve, vertices=16, rotation=(0, R(75), 0))
            art.sphere((0.29, side * 0.27, 1.13), 0.05, skin)
        else:
            art.cylinder((0, side * 0.27, 1.16), 0.06, 0.56, sleeve, vertices=16, rotation=(R(side * 6), 0, 0))
            art.sphere((0.03, side * 0.285, 0.84), 0.05, skin)


def badge(level, at=(0.135, 0.09, 1.32)):
    """A small badge on the chest, brighter at each level."""
    light = 0.35 + 0.2 * level
    art.box(at, (0.02, 0.06, 0.045), art.material("badge%d" % level, (light, light * 0.8, 0.1), roughness=0.3,
                                                  metallic=0.8, emission=0.3 * level))


def scientist(skin, level):
    legs(cloth("slacks", (0.10, 0.12, 0.20)), cloth("shoes_dark", (0.05, 0.04, 0.035), 0.4))
    coat = cloth("coat", (0.80, 0.82, 0.84))
    torso(coat, 1.02)
    # The coat falls open below the waist to the knees.
    art.cylinder((0, 0, 0.78), 0.25, 0.5, coat, vertices=24, radius2=0.19)
    art.box((0.14, 0, 1.25), (0.02, 0.07, 0.3), cloth("shirt_blue", (0.25, 0.40, 0.65)))
    arms(coat, skin, bent=-1)
    # A tablet held in front, its screen lit.
    art.box((0.33, -0.2, 1.16), (0.16, 0.22, 0.015), cloth("tablet", (0.12, 0.13, 0.15), 0.3),
            rotation=(0, R(-35), 0))
    art.box((0.335, -0.2, 1.17), (0.13, 0.19, 0.004), art.material("screen", (0.3, 0.7, 1.0), emission=1.5),
            rotation=(0, R(-35), 0))
    art.cylinder((0.135, -0.1, 1.38), 0.008, 0.09, "steel")
    badge(level)


def engineer(skin, level):
    overall = cloth("overall", (0.85, 0.32, 0.04), 0.75)
    legs(overall, cloth("boots", (0.12, 0.08, 0.05), 0.6))
    torso(overall, 1.05)
    arms(overall, skin)
    stripe = art.material("reflective", (0.9, 0.9, 0.6), roughness=0.2, emission=0.2)
    for z in (1.2, 1.35):
        art.box((0.0, 0, z), (0.29, 0.4, 0.025), stripe)
    art.box((0.0, 0, 0.92), (0.3, 0.36, 0.06), cloth("toolbelt", (0.25, 0.15, 0.07), 0.7))
    # A wrench hanging from the near hand.
    art.box((0.05, 0.3, 0.72), (0.03, 0.015, 0.26), "steel")
    art.torus((0.05, 0.3, 0.57), 0.035, 0.012, "steel", rotation=(R(90), 0, 0))
    badge(level, at=(0.14, -0.09, 1.28))


def hard_hat():
    hat = art.material("hardhat", (0.95, 0.75, 0.05), roughness=0.35)
    art.sphere((-0.005, 0, 1.76), 0.125, hat, scale=(1.05, 0.98, 0.8))
    art.cylinder((0.01, 0, 1.745), 0.15, 0.012, hat, vertices=32)


def soldier(skin, level):
    fatigue = cloth("fatigue", (0.16, 0.20, 0.10))
    legs(fatigue, cloth("boots_black", (0.04, 0.04, 0.04), 0.5))
    torso(fatigue, 1.06)
    arms(fatigue, skin)
    art.box((0.0, 0, 0.93), (0.3, 0.36, 0.05), cloth("belt", (0.10, 0.08, 0.05), 0.6))
    for side in (1, -1):
        art.box((0.13, side * 0.09, 1.18), (0.03, 0.09, 0.08), cloth("pocket", (0.13, 0.17, 0.08)))
        art.sphere((0, side * 0.25, 1.45), 0.08, fatigue, scale=(1, 1, 0.6))
    badge(level, at=(0.13, 0.1, 1.36))


def beret():
    art.sphere((-0.02, 0.02, 1.77), 0.11, cloth("beret", (0.35, 0.04, 0.05)), scale=(1.05, 1.0, 0.45))


def quartermaster(skin, level):
    legs(cloth("trousers", (0.08, 0.09, 0.10)), cloth("shoes_brown", (0.15, 0.08, 0.04), 0.5))
    jacket = cloth("jacket", (0.42, 0.32, 0.17))
    torso(jacket, 1.04)
    art.cylinder((0, 0, 0.88), 0.2, 0.16, jacket, vertices=24, radius2=0.17)
    arms(jacket, skin, bent=-1)
    art.box((0.14, 0, 1.25), (0.02, 0.03, 0.3), cloth("zip", (0.5, 0.5, 0.5), 0.3))
    # A clipboard with its sheet.
    art.box((0.32, -0.2, 1.15), (0.16, 0.22, 0.012), art.material("board", (0.30, 0.18, 0.08)),
            rotation=(0, R(-40), 0))
    art.box((0.325, -0.2, 1.157), (0.13, 0.18, 0.004), cloth("paper", (0.9, 0.9, 0.85)), rotation=(0, R(-40), 0))
    badge(level)


def cap():
    hat = cloth("cap", (0.12, 0.16, 0.10))
    art.sphere((-0.01, 0, 1.765), 0.112, hat, scale=(1.0, 0.98, 0.55))
    art.box((0.11, 0, 1.75), (0.1, 0.14, 0.01), hat)


def smooth(raw, path):
    """Writes the render at raw to path with its sampling grain smoothed away: inside the figure each colour
    is the mean of its 3 x 3 neighbours that are solid too, rounded to a multiple of 4, and nearly clear points
    are cleared. The picture stays as sharp at its outline and compresses to a third."""
    image = art.bpy.data.images.load(raw)
    width, height = image.size
    values = list(image.pixels)
    art.bpy.data.images.remove(image)
    os.remove(raw)
    # Blender's rows run bottom up; the picture's top down.
    px = []
    for y in range(height):
        start = (height - 1 - y) * width * 4
        row = values[start:start + width * 4]
        px.append([tuple(int(round(v * 255)) for v in row[x * 4:x * 4 + 4]) for x in range(width)])

    def pixel(x, y):
        colour = px[y][x]
        if colour[3] < 3:
            return (0, 0, 0, 0)
        if colour[3] < 255:
            return colour
        near = [px[v][u] for v in range(max(0, y - 1), min(height, y + 2))
                for u in range(max(0, x - 1), min(width, x + 2)) if px[v][u][3] == 255]
        return tuple(min(255, 4 * round(sum(c[k] for c in near) / len(near) / 4)) for k in range(3)) + (255,)

    write_png(path, width, height, pixel)


# folder, the picture names by level, the clothes and the hat.
STAFF = (
    ("ui_research", ["research_person%d" % n for n in range(1, 5)], scientist, None),
    ("ui_workshop", ["workshop_person"] + ["workshop_person%d" % n for n in range(2, 5)], engineer, hard_hat),
    ("ui_personnel", ["personnel_person"] + ["personnel_person%d" % n for n in range(2, 5)], soldier, beret),
    ("ui_stores", ["stores_person%d" % n for n in range(1, 5)], quartermaster, cap),
)


def main():
    folder = art.assets_folder()
    art.reset(samples=24)
    art.fill_light(70, 20, 1.4)
    count = 0
    for sub, names, clothes, hat in STAFF:
        for level, name in enumerate(names):
            art.clear_objects()
            choice = Seed("staff" + name)
            ethnicity = choice.pick(ETHNICITIES)
            male = choice.unit() < 0.55
            head(Seed(name), ethnicity, male)
            # The hands take the head's skin: the same first pick of the same seed.
            skin = art.material("skin", art.SKIN_TONES[Seed(name).pick(SKINS.get(ethnicity, [1, 2]))],
                                roughness=0.55)
            clothes(skin, level)
            if hat:
                hat()
            art.three_quarter(1.97, (0, 0, 0.965), azimuth=55, elevation=6)
            path = os.path.join(folder, "ui_screens", sub, name + ".png")
            art.render(path + ".raw.png", WIDTH, HEIGHT)
            smooth(path + ".raw.png", path)
            count += 1
    art.report("staff figures", count)


if __name__ == "__main__":
    main()
