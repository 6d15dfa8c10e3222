"""Renders every picture that the building table names (run inside Blender, see tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-building-pictures/render_buildings.py -- [assets folder]

The names come from buildings.xml, so a new row gets its pictures when this runs again (a type this script has
no model for gets a plain block with its own colour):
  "Texture"                    the finished building seen from straight above, 64 pixels per cell of its "Size"
  "Texture" + "_cons"          the same under construction: the floor slab, low walls and scaffolding
  "Texture" + "_side"          the building turned a quarter (width and height exchanged)
  "Texture" + "_side_cons"     the turned building under construction
The base thumbnail pieces (uitextures/buildings/tn*) stay drawn by make_building_pictures.py: at 6 to 11 pixels
a rendered picture would show nothing more.
"""
import hashlib
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blender-art"))
import art_scene as art  # noqa: E402

CELL = 64
M = 10.0  # metres per grid cell


def slab(w, h, mat="concrete_dark"):
    """The floor of the building's cells, with a thin darker rim where it meets the neighbours."""
    art.box((0, 0, -0.25), (w * M, h * M, 0.5), "concrete_dark")
    art.box((0, 0, 0.05), (w * M - 0.8, h * M - 0.8, 0.3), mat, bevel=0.1)


def walls(w, h, height, mat="concrete", thickness=0.6):
    x, y = w * M / 2 - 0.7, h * M / 2 - 0.7
    art.box((0, y, height / 2), (2 * x, thickness, height), mat, bevel=0.05)
    art.box((0, -y, height / 2), (2 * x, thickness, height), mat, bevel=0.05)
    art.box((x, 0, height / 2), (thickness, 2 * y, height), mat, bevel=0.05)
    art.box((-x, 0, height / 2), (thickness, 2 * y, height), mat, bevel=0.05)


def roof(w, h, height, mat="concrete"):
    art.box((0, 0, height / 2), (w * M - 1.4, h * M - 1.4, height), mat, bevel=0.25)


def command_centre(w, h):
    roof(w, h, 1.5)
    art.cylinder((0, 0, 2.5), 6.5, 2.5, "hull_light", vertices=48, bevel=0.2)
    art.sphere((0, 0, 3.2), 4.8, "glass", scale=(1, 1, 0.45), segments=32)
    for a in range(4):
        ang = math.radians(45 + 90 * a)
        art.box((11.5 * math.cos(ang), 11.5 * math.sin(ang), 2.0), (3.5, 3.5, 1.0), "steel", bevel=0.1)
        art.cylinder((11.5 * math.cos(ang), 11.5 * math.sin(ang), 2.8), 0.9, 0.6, "accent")
    art.cylinder((-8.2, 0, 3), 0.2, 3, "steel")
    art.box((0, -8.3, 1.7), (6, 0.6, 0.4), "accent_blue")


def quarters(w, h):
    roof(w, h, 1.0)
    for i in range(3):
        for j in range(2):
            art.box((-2.8 + i * 2.8, -1.9 + j * 3.8, 1.6), (2.2, 3.0, 1.2), "hull_light", bevel=0.2)
            art.box((-2.8 + i * 2.8, -1.9 + j * 3.8, 2.25), (1.2, 1.6, 0.2), "glass")


def laboratory(w, h):
    roof(w, h, 0.8)
    for i in range(2):
        for j in range(2):
            art.box((-2.2 + i * 4.4, -2.2 + j * 4.4, 1.1), (3.6, 3.6, 0.4), "glass", bevel=0.1)
    art.cylinder((0, 0, 1.8), 1.1, 2.0, "hull_light")
    art.cylinder((0, 0, 2.9), 0.7, 0.3, art.material("lamp", (0.1, 0.4, 1.0), emission=1.5))


def workshop(w, h):
    roof(w, h, 0.6)
    art.box((-1.8, 0.5, 1.4), (4.0, 5.5, 1.6), "steel_dark", bevel=0.15)
    art.box((2.6, -1.6, 1.2), (2.6, 2.6, 1.2), "hull", bevel=0.15)
    art.cylinder((2.6, 2.4, 1.5), 1.0, 1.8, "steel")
    for x in (-4.0, 4.0):
        art.box((x, 0, 3.0), (0.4, 8.6, 0.4), "accent")
    art.box((0, 3.0, 3.3), (8.4, 0.6, 0.4), "accent")
    art.box((0, -3.6, 1.0), (5.0, 0.5, 0.1), "accent")


def hangar(w, h):
    walls(w, h, 2.2)
    art.box((0, 0, 0.3), (w * M - 2, h * M - 2, 0.2), "concrete", bevel=0.1)
    art.torus((0, 0, 0.45), 3.6, 0.18, "accent")
    for k in range(-3, 4):
        art.box((k * 2.2, 3.8, 0.45), (1.0, 0.5, 0.05), "accent")
        art.box((k * 2.2, -3.8, 0.45), (1.0, 0.5, 0.05), "accent")
    art.box((-6.0, 0, 2.4), (6.5, 8.2, 0.3), "steel_dark", bevel=0.1)
    for a in range(4):
        ang = math.radians(45 + 90 * a)
        art.cylinder((8.5 * math.cos(ang), 3.8 * math.sin(ang), 1.0), 0.35, 1.6, art.material("lamp", (0.1, 0.4, 1.0), emission=2.0))


def storage(w, h):
    roof(w, h, 0.4)
    crates = [(-2.6, -2.6, 1), (-0.2, -2.6, 2), (2.4, -2.4, 1), (-2.6, 0.0, 2), (2.6, 0.6, 1), (-2.4, 2.6, 1),
              (0.2, 2.4, 1), (2.6, 2.8, 2)]
    for x, y, stack in crates:
        for s in range(stack):
            art.box((x, y, 1.1 + s * 1.6), (2.0, 2.0, 1.5), "wood" if (x + y + s) % 2 else "cloth", bevel=0.1)


def radar(w, h):
    roof(w, h, 0.5)
    art.cylinder((0, 0, 1.5), 1.2, 2.0, "steel")
    dish = art.sphere((0, 0, 3.2), 3.8, "hull_light", scale=(1, 1, 0.35), segments=32)
    dish.rotation_euler = (math.radians(25), 0, math.radians(30))
    art.cylinder((0, 0, 4.5), 0.15, 2.0, "steel_dark")
    art.sphere((0.5, -0.6, 5.4), 0.35, "accent")


def garage(w, h):
    walls(w, h, 1.8)
    art.box((0, 0, 0.3), (w * M - 2, h * M - 2, 0.2), "concrete")
    for x in (-2.2, 2.2):
        art.box((x, 0.4, 1.2), (3.0, 5.0, 1.6), "armour", bevel=0.35)
        art.box((x, 1.0, 2.1), (1.8, 2.2, 0.6), "armour", bevel=0.2)
        art.cylinder((x, 3.0, 2.2), 0.2, 2.0, "steel_dark", rotation=(math.radians(90), 0, 0))
    for k in range(5):
        art.box((-4 + 2 * k, -4.0, 0.45), (1.0, 0.5, 0.05), "accent")


def infirmary(w, h):
    roof(w, h, 0.8, "cloth_white")
    art.box((0, 0, 1.0), (5.4, 1.6, 0.2), art.material("cross", (0.05, 0.5, 0.15)))
    art.box((0, 0, 1.0), (1.6, 5.4, 0.2), art.material("cross", (0.05, 0.5, 0.15)))
    for x in (-3.3, 3.3):
        art.box((x, 3.3, 1.0), (1.6, 1.6, 0.3), "glass")
        art.box((x, -3.3, 1.0), (1.6, 1.6, 0.3), "glass")


def containment(w, h):
    roof(w, h, 0.5, "concrete_dark")
    for i in range(2):
        for j in range(2):
            x, y = -2.2 + i * 4.4, -2.2 + j * 4.4
            art.cylinder((x, y, 1.2), 1.8, 1.4, "steel", vertices=6)
            art.cylinder((x, y, 1.95), 1.4, 0.2, "alien_glow", vertices=6)
    art.box((0, 0, 1.0), (0.6, 8.6, 0.6), "steel_dark")
    art.box((0, 0, 1.0), (8.6, 0.6, 0.6), "steel_dark")


def turret(w, h):
    roof(w, h, 0.5)
    art.cylinder((0, 0, 1.2), 3.5, 1.4, "concrete", vertices=8, bevel=0.15)
    art.cylinder((0, 0, 2.3), 2.2, 1.0, "armour_heavy", bevel=0.1)
    for dy in (-0.5, 0.5):
        art.cylinder((2.8, dy, 2.5), 0.22, 4.0, "steel_dark", rotation=(0, math.radians(90), math.radians(20)))
    art.box((-1.2, 0, 2.9), (1.0, 1.6, 0.3), "accent")


def aurelite_lab(w, h):
    roof(w, h, 0.7)
    for x in (-6, 0, 6):
        art.cylinder((x, 0, 1.8), 1.9, 2.2, "steel", bevel=0.1)
        art.cylinder((x, 0, 3.0), 1.2, 0.4, art.material("aurelite", (1.0, 0.55, 0.1), emission=3.0))
    art.box((0, -3.4, 1.2), (14, 0.5, 0.5), "accent_blue")
    art.box((0, 3.4, 1.2), (14, 0.5, 0.5), "accent_blue")


def decryptor(w, h):
    roof(w, h, 0.5, "concrete_dark")
    for i in range(4):
        art.box((-3 + 2 * i, 0.6, 1.6), (1.3, 6.4, 2.2), "steel_dark", bevel=0.1)
        for k in range(5):
            art.box((-3 + 2 * i, -2 + k * 1.4, 2.75), (0.9, 0.2, 0.05),
                    art.material("led", (0.1, 0.6, 1.0), emission=3.0))
    art.box((0, -3.6, 1.2), (7.5, 1.0, 1.2), "hull", bevel=0.1)


def plain(colour):
    def build(w, h):
        roof(w, h, 1.2, art.material("plain", colour))
    return build


MODELS = {
    "buildings/commandcenter": command_centre,
    "buildings/quarters": quarters,
    "buildings/laboratory": laboratory,
    "buildings/workshop": workshop,
    "buildings/hangar": hangar,
    "buildings/storage": storage,
    "buildings/radar": radar,
    "buildings/garage": garage,
    "buildings/infirmary": infirmary,
    "buildings/containment": containment,
    "buildings/turret": turret,
    "buildings/aurelitelab": aurelite_lab,
    "buildings/decryptor": decryptor,
}


def under_construction(w, h):
    """Low walls, a few steel columns and a lattice of scaffolding over the bare slab."""
    walls(w, h, 1.0, "concrete")
    x_edge, y_edge = w * M / 2 - 1.2, h * M / 2 - 1.2
    nx, ny = 2 * w + 1, 2 * h + 1
    for i in range(nx):
        for j in range(ny):
            x = -x_edge + 2 * x_edge * i / (nx - 1)
            y = -y_edge + 2 * y_edge * j / (ny - 1)
            art.box((x, y, 2.0), (0.35, 0.35, 4.0), "scaffold")
    for j in range(ny):
        y = -y_edge + 2 * y_edge * j / (ny - 1)
        art.box((0, y, 4.0), (2 * x_edge + 0.4, 0.25, 0.25), "scaffold")
    for i in range(nx):
        x = -x_edge + 2 * x_edge * i / (nx - 1)
        art.box((x, 0, 3.2), (0.25, 2 * y_edge + 0.4, 0.25), "scaffold")
    art.box((-x_edge / 2, y_edge / 3, 0.9), (2.4, 1.6, 1.0), "wood", bevel=0.05)
    art.box((x_edge / 3, -y_edge / 2, 0.7), (1.2, 3.0, 0.6), "steel", bevel=0.05)


def turn_quarter():
    """Turns every mesh of the scene a quarter round the vertical axis through the origin."""
    for obj in art.bpy.context.scene.objects:
        if obj.type == "MESH":
            x, y, z = obj.location
            obj.location = (-y, x, z)
            obj.rotation_euler.z += math.radians(90)


def main():
    folder = art.assets_folder()
    art.reset(samples=24)
    count = 0
    for row in art.worksheet(os.path.join(folder, "buildings.xml")):
        texture = row.get("Texture", "")
        if not texture:
            continue
        try:
            cells_x, cells_y = (int(v) for v in row.get("Size", "1;1").split(";"))
        except ValueError:
            cells_x, cells_y = 1, 1
        digest = hashlib.sha1(texture.encode()).digest()
        build = MODELS.get(texture, plain(tuple(0.1 + digest[i] % 100 / 200 for i in range(3))))
        for cons in (False, True):
            for side in (False, True):
                art.clear_objects()
                slab(cells_x, cells_y)
                (under_construction if cons else build)(cells_x, cells_y)
                w, h = cells_x, cells_y
                if side:
                    turn_quarter()
                    w, h = cells_y, cells_x
                art.top_down(w * M, h * M)
                name = texture + ("_side" if side else "") + ("_cons" if cons else "") + ".png"
                art.render(os.path.join(folder, name), w * CELL, h * CELL)
                count += 1
    art.report("buildings", count)


main()
