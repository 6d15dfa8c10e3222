"""Renders the soldiers' weapons and ammunition for the stores and the equipment screen (run inside Blender, see
tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-stock-pictures/render_stock_pictures.py -- [assets folder]

The names and cell sizes come from weapons.xml and ammos.xml, as make_stock_pictures.py reads them:
  "dragTextureName"   the picture on the equipment grid, 32 pixels a cell, the item standing upright (muzzle up)
  "stockTextureName"  the 48 x 48 stock picture, the item turned across it
An item this script has no model for keeps its flat picture. make_stock_pictures.py draws everything else (and
these too with "--flat").
"""
import math
import os
import sys

try:
    import bpy
    from mathutils import Matrix
except ImportError:
    # make_stock_pictures.py reads MODELS outside Blender to know which pictures are rendered.
    bpy = Matrix = None

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
sys.path.insert(0, HERE)
if bpy:
    import art_scene as art  # noqa: E402

R = math.radians
CELL, STOCK = 32, 48


def gun(length, bulk, barrel, magazine=True, stock=True, alien=False, glow=None, drum=False):
    """A gun lying along +x, muzzle forward: receiver, barrel, grip, magazine and stock."""
    body = "alien_hull" if alien else art.material("polymer", (0.03, 0.032, 0.035), roughness=0.6)
    metal = "steel" if not alien else "steel_dark"
    art.box((0, 0, 0), (length * 0.45, bulk * 0.5, bulk), body, bevel=0.01)
    art.cylinder((length * 0.22 + barrel / 2, 0, bulk * 0.2), bulk * 0.16, barrel, metal, vertices=16,
                 rotation=(0, R(90), 0))
    art.box((length * 0.12, 0, bulk * 0.1), (length * 0.18, bulk * 0.55, bulk * 0.6), body, bevel=0.01)
    art.box((-length * 0.1, 0, -bulk * 0.75), (bulk * 0.35, bulk * 0.35, bulk * 0.8), body, bevel=0.01,
            rotation=(0, R(-15), 0))
    if magazine:
        if drum:
            art.cylinder((length * 0.06, 0, -bulk * 0.7), bulk * 0.45, bulk * 0.4, metal, rotation=(R(90), 0, 0))
        else:
            art.box((length * 0.06, 0, -bulk * 0.85), (bulk * 0.4, bulk * 0.3, bulk * 1.0), metal, bevel=0.005,
                    rotation=(0, R(10), 0))
    if stock:
        art.box((-length * 0.36, 0, -bulk * 0.1), (length * 0.28, bulk * 0.35, bulk * 0.8), body, bevel=0.01)
    art.box((length * 0.05, 0, bulk * 0.62), (length * 0.18, bulk * 0.2, bulk * 0.25), "steel_dark")
    if glow:
        art.box((length * 0.1, bulk * 0.26, bulk * 0.15), (length * 0.3, 0.005, bulk * 0.15),
                art.material("glow_" + str(glow), glow, emission=3.0))
    return length + barrel * 0.6


def launcher():
    art.cylinder((0, 0, 0), 0.09, 1.1, art.material("olive", (0.08, 0.1, 0.05), roughness=0.6), vertices=24,
                 rotation=(0, R(90), 0))
    art.cylinder((0.56, 0, 0), 0.1, 0.06, "steel_dark", vertices=24, rotation=(0, R(90), 0))
    art.box((0.05, 0, -0.16), (0.08, 0.06, 0.2), "steel_dark")
    art.box((-0.2, 0, -0.14), (0.08, 0.06, 0.18), "steel_dark")
    art.box((0.1, 0.0, 0.13), (0.16, 0.05, 0.06), "steel_dark")
    return 1.2


def grenade(colour):
    art.cylinder((0, 0, 0), 0.05, 0.12, art.material("gren_" + str(colour), colour, roughness=0.5), vertices=20)
    art.cylinder((0, 0, 0.075), 0.02, 0.03, "steel", vertices=12)
    art.box((0.02, 0, 0.04), (0.015, 0.01, 0.09), "steel", rotation=(0, R(-10), 0))
    art.torus((-0.02, 0, 0.095), 0.015, 0.003, "steel")
    return 0.16


def charge():
    art.box((0, 0, 0), (0.16, 0.1, 0.07), art.material("putty", (0.45, 0.38, 0.22), roughness=0.8), bevel=0.01)
    art.box((0.0, 0, 0.05), (0.07, 0.05, 0.03), "steel_dark", bevel=0.004)
    art.sphere((0.025, 0, 0.07), 0.008, art.material("led", (1.0, 0.1, 0.05), emission=4.0))
    return 0.2


def rocket(tip):
    art.cylinder((0, 0, 0), 0.05, 0.55, art.material("rocket_body", (0.2, 0.22, 0.2), roughness=0.5),
                 vertices=20, rotation=(0, R(90), 0))
    art.cylinder((0.34, 0, 0), 0.05, 0.14, art.material("tip_" + str(tip), tip, roughness=0.4), vertices=20,
                 radius2=0.005, rotation=(0, R(90), 0))
    for k in range(4):
        a = R(45 + 90 * k)
        art.box((-0.25, 0.06 * math.cos(a), 0.06 * math.sin(a)), (0.1, 0.01, 0.05), "steel_dark",
                rotation=(a, 0, 0))
    return 0.7


def shield():
    plate = art.material("riot", (0.05, 0.06, 0.08), roughness=0.4, metallic=0.3)
    art.box((0, 0, 0), (1.0, 0.04, 0.6), plate, bevel=0.03)
    art.box((0.2, 0.025, 0), (0.25, 0.01, 0.4), art.material("visor_glass", (0.1, 0.2, 0.25), roughness=0.1))
    art.box((-0.1, -0.04, 0), (0.3, 0.03, 0.05), "steel_dark")
    return 1.05


def magazine(colour, cell=False, shells=False):
    if cell:
        art.cylinder((0, 0, 0), 0.05, 0.12, "steel_dark", vertices=16)
        art.cylinder((0, 0, 0), 0.035, 0.125, art.material("cell_" + str(colour), colour, emission=3.0),
                     vertices=16)
        return 0.16
    if shells:
        art.box((0, 0, 0), (0.14, 0.1, 0.08), art.material("shellbox", (0.35, 0.08, 0.05), roughness=0.6),
                bevel=0.005)
        for k in range(3):
            art.cylinder((-0.04 + k * 0.04, 0, 0.06), 0.015, 0.05, art.material("brass", (0.6, 0.4, 0.1),
                                                                            roughness=0.3, metallic=0.9))
        return 0.18
    art.box((0, 0, 0), (0.14, 0.04, 0.2), "steel_dark", bevel=0.005, rotation=(0, R(8), 0))
    art.box((0.0, 0, 0.105), (0.05, 0.03, 0.02), art.material("brass", (0.6, 0.4, 0.1), roughness=0.3,
                                                               metallic=0.9))
    art.box((0.0, 0.021, -0.03), (0.08, 0.002, 0.06), art.material("label_" + str(colour), colour))
    return 0.24


MODELS = {
    "pistol": lambda: gun(0.28, 0.07, 0.08, stock=False),
    "rifle": lambda: gun(0.8, 0.08, 0.35),
    "scattergun": lambda: gun(0.7, 0.09, 0.3, drum=True),
    "launcher": launcher,
    "arclance": lambda: gun(0.85, 0.09, 0.3, alien=True, glow=(0.3, 0.6, 1.0)),
    "plasmacaster": lambda: gun(0.65, 0.1, 0.2, alien=True, glow=(0.2, 1.0, 0.5)),
    "magdriver": lambda: gun(0.9, 0.08, 0.45, glow=(1.0, 0.5, 0.1)),
    "grenade_frag": lambda: grenade((0.12, 0.16, 0.06)),
    "grenade_flash": lambda: grenade((0.55, 0.55, 0.5)),
    "grenade_smoke": lambda: grenade((0.3, 0.3, 0.35)),
    "charge": charge,
    "rocket_frag": lambda: rocket((0.5, 0.35, 0.02)),
    "rocket_aurelite": lambda: rocket((0.8, 0.42, 0.08)),
    "shield_riot": shield,
    "ammo_pistol": lambda: magazine((0.6, 0.5, 0.1)),
    "ammo_rifle": lambda: magazine((0.1, 0.4, 0.1)),
    "ammo_scattergun": lambda: magazine(None, shells=True),
    "ammo_rocket": lambda: rocket((0.5, 0.35, 0.02)),
    "ammo_arccell": lambda: magazine((0.3, 0.6, 1.0), cell=True),
    "ammo_plasmacell": lambda: magazine((0.2, 1.0, 0.5), cell=True),
    "ammo_magslug": lambda: magazine((1.0, 0.5, 0.1)),
}
ROUND = {"grenade_frag", "grenade_flash", "grenade_smoke", "charge", "ammo_pistol", "ammo_rifle", "ammo_scattergun",
         "ammo_arccell", "ammo_plasmacell", "ammo_magslug"}


def model_key(texture):
    return texture.rsplit("/", 1)[-1].replace("drag_", "", 1).replace("stock_", "", 1)


def turn_all(matrix):
    for obj in bpy.context.scene.objects:
        if obj.type == "MESH":
            obj.matrix_world = matrix @ obj.matrix_world


def render_item(key, path, width, height, upright):
    art.reset(samples=32)
    art.fill_light(-30, 20, energy=1.5)
    size = MODELS[key]()
    bpy.context.view_layer.update()
    if upright and key not in ROUND:
        # The muzzle up, as the item stands in its cells; a slight turn shows its side and top.
        turn_all(Matrix.Rotation(R(-90), 4, "Y"))
        art._camera("upright", (0, -30, 3), (R(84), 0, 0), size / 0.86 * max(width, height) / height)
    elif key in ROUND:
        art.three_quarter(size * 1.45, azimuth=40, elevation=30)
    else:
        # Across the picture from lower left to upper right.
        turn_all(Matrix.Rotation(R(35), 4, "Y"))
        art._camera("across", (0, -30, 3), (R(84), 0, 0), size * 0.9)
    art.render(path, width, height)


def main():
    from make_stock_pictures import elements, worksheet
    assets = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or assets
    table = lambda name: os.path.join(assets, name)
    equipment = [(row.get("dragTextureName", ""), row.get("stockTextureName", ""),
                  int(row.get("slotsizex") or 1), int(row.get("slotsizey") or 1))
                 for row in worksheet(table("weapons.xml"))]
    equipment += elements(table("ammos.xml"), "Ammo")
    count = 0
    for drag, stock, cells_x, cells_y in equipment:
        for texture, size, upright in ((drag, (cells_x * CELL, cells_y * CELL), True), (stock, (STOCK, STOCK), False)):
            if texture and model_key(texture) in MODELS:
                render_item(model_key(texture), os.path.join(out, texture + ".png"), size[0], size[1], upright)
                count += 1
    art.report("stock pictures", count)


if __name__ == "__main__":
    main()
