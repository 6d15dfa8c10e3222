"""Renders the soldiers' weapons and ammunition for the stores and the equipment screen (run inside Blender, see
tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-stock-pictures/render_stock_pictures.py -- [assets folder]

The names and cell sizes come from the tables, as make_stock_pictures.py reads them:
  weapons.xml, ammos.xml, armours.xml,       "dragTextureName": the picture on the equipment grid and in the
  corpseprops.xml                            hands, 32 pixels a cell, a long item standing upright (muzzle or
                                             head up), a small one three-quarter; "stockTextureName": the
                                             48 x 48 stock picture, a long item turned across it
  items.xml "Image" (uitextures/items/...)   the 48 x 48 stores picture: the item as its stock picture, and
                                             the materials, the craft, vehicles and their weapons three-quarter
An item this script has no model for keeps its flat picture; make_stock_pictures.py draws everything else (and
these too with "--flat").

The pictures lie on the equipment screen's navy cells and the stock list's light rows, so everything here is lit
brightly and built from light metal, tan furniture and bright accents (no near-black part), and every picture
gets a one-pixel light rim round its outline and round that a half-clear dark line. After each render the script
prints the share of the middle's opaque points that come within the game's colour tolerance of the empty navy
cell; it should stay low.
"""
import math
import os
import sys

try:
    import bpy
    from mathutils import Matrix, Vector
except ImportError:
    # make_stock_pictures.py reads MODELS outside Blender to know which pictures are rendered.
    bpy = Matrix = Vector = None

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
sys.path.insert(0, os.path.join(HERE, "..", "make-ui-pictures"))
sys.path.insert(0, HERE)
if bpy:
    import art_scene as art  # noqa: E402
    from make_ui_pictures import write_png  # noqa: E402

R = math.radians
CELL, STOCK = 32, 48
# The empty cell the pictures lie on, the rim round them and the tolerance within which the game's picture
# checks take two colours for one.
NAVY = (24, 40, 60)
RIM = (205, 222, 238)
EDGE = (12, 16, 24, 150)
TOLERANCE = 48
# The share of the picture each way the item fills.
FILL = 0.84
# How far a long item is rolled about its length towards the camera, to show its top as well as its side.
ROLL = 30


def mat(name):
    """This set's own materials: nothing darker than a mid grey, so no part sinks into the navy."""
    spec = {
        "gunmetal": ((0.22, 0.24, 0.28), 0.35, 0.6),
        "furniture": ((0.30, 0.21, 0.10), 0.6, 0.0),
        "grip": ((0.16, 0.17, 0.19), 0.55, 0.2),
        "barrel": ((0.50, 0.52, 0.56), 0.25, 0.9),
        "alien_body": ((0.26, 0.50, 0.36), 0.3, 0.5),
        "alien_dark": ((0.20, 0.30, 0.34), 0.3, 0.6),
        "olive": ((0.30, 0.36, 0.16), 0.55, 0.0),
        "orange": ((0.95, 0.45, 0.05), 0.45, 0.0),
        "brass": ((0.75, 0.52, 0.16), 0.3, 0.9),
        "putty": ((0.62, 0.52, 0.30), 0.8, 0.0),
        "riot": ((0.32, 0.38, 0.48), 0.35, 0.4),
        "visor": ((0.45, 0.70, 0.85), 0.1, 0.1),
        "shells": ((0.45, 0.06, 0.03), 0.5, 0.0),
        "rocket": ((0.42, 0.46, 0.36), 0.45, 0.1),
        "red_polymer": ((0.60, 0.05, 0.03), 0.5, 0.0),
        "cream": ((0.70, 0.68, 0.60), 0.6, 0.0),
    }
    colour, rough, metal = spec[name]
    return art.material("stock_" + name, colour, roughness=rough, metallic=metal)


def glow(colour, strength=3.0):
    return art.material("glow_%.2f_%.2f_%.2f" % colour, colour, emission=strength)


def gun(length, bulk, barrel, magazine=True, stock=True, alien=False, accent=None, drum=False, paint=None):
    """A gun lying along +x, muzzle forward: receiver, barrel, grip, magazine, stock and a coloured strip.
    `paint` names the body's and the furniture's materials of a gun that should not pass for another."""
    body = mat("alien_body") if alien else mat("gunmetal")
    furniture = mat("alien_dark") if alien else mat("furniture")
    if paint:
        body, furniture = mat(paint[0]), mat(paint[1])
    art.box((0, 0, 0), (length * 0.45, bulk * 0.5, bulk), body, bevel=0.01)
    art.cylinder((length * 0.22 + barrel / 2, 0, bulk * 0.2), bulk * 0.17, barrel, mat("barrel"), vertices=16,
                 rotation=(0, R(90), 0))
    art.box((length * 0.12, 0, bulk * 0.1), (length * 0.18, bulk * 0.55, bulk * 0.6), furniture, bevel=0.01)
    art.box((-length * 0.1, 0, -bulk * 0.75), (bulk * 0.38, bulk * 0.35, bulk * 0.8), mat("grip"), bevel=0.01,
            rotation=(0, R(-15), 0))
    if magazine:
        if drum:
            art.cylinder((length * 0.06, 0, -bulk * 0.7), bulk * 0.45, bulk * 0.4, mat("barrel"),
                         rotation=(R(90), 0, 0))
        else:
            art.box((length * 0.06, 0, -bulk * 0.85), (bulk * 0.42, bulk * 0.3, bulk * 1.0), mat("barrel"),
                    bevel=0.005, rotation=(0, R(10), 0))
    if stock:
        art.box((-length * 0.36, 0, -bulk * 0.1), (length * 0.28, bulk * 0.35, bulk * 0.8), furniture, bevel=0.01)
    art.box((length * 0.05, 0, bulk * 0.62), (length * 0.18, bulk * 0.2, bulk * 0.25), mat("barrel"))
    strip = glow(accent) if accent else mat("orange")
    art.box((-length * 0.02, bulk * 0.26, bulk * 0.12), (length * 0.3, 0.005, bulk * 0.18), strip)
    return length


def launcher():
    art.cylinder((0, 0, 0), 0.09, 1.1, mat("olive"), vertices=24, rotation=(0, R(90), 0))
    art.cylinder((0.56, 0, 0), 0.1, 0.06, mat("barrel"), vertices=24, rotation=(0, R(90), 0))
    art.cylinder((-0.56, 0, 0), 0.1, 0.06, mat("barrel"), vertices=24, rotation=(0, R(90), 0))
    art.box((0.05, 0, -0.16), (0.08, 0.06, 0.2), mat("grip"))
    art.box((-0.2, 0, -0.14), (0.08, 0.06, 0.18), mat("grip"))
    art.box((0.1, 0.0, 0.13), (0.16, 0.05, 0.06), mat("gunmetal"))
    art.box((0.3, 0.092, 0), (0.2, 0.005, 0.06), mat("orange"))
    return 1.2


def grenade(colour):
    art.cylinder((0, 0, 0), 0.05, 0.12, art.material("gren_%.2f" % colour[0], colour, roughness=0.5), vertices=20)
    art.cylinder((0, 0, 0.075), 0.022, 0.03, mat("barrel"), vertices=12)
    art.box((0.025, 0, 0.04), (0.016, 0.012, 0.09), mat("barrel"), rotation=(0, R(-10), 0))
    art.torus((-0.025, 0, 0.095), 0.016, 0.004, mat("brass"))
    art.cylinder((0, 0, 0.0), 0.051, 0.015, mat("orange"), vertices=20)
    return 0.16


def charge():
    art.box((0, 0, 0), (0.16, 0.1, 0.07), mat("putty"), bevel=0.01)
    art.box((0.0, 0, 0.05), (0.07, 0.05, 0.03), mat("gunmetal"), bevel=0.004)
    art.sphere((0.025, 0, 0.07), 0.009, glow((1.0, 0.15, 0.05), 5.0))
    return 0.2


def rocket(tip):
    art.cylinder((0, 0, 0), 0.05, 0.55, mat("rocket"), vertices=20, rotation=(0, R(90), 0))
    art.cylinder((0.345, 0, 0), 0.05, 0.14, art.material("tip_%.2f" % tip[1], tip, roughness=0.4), vertices=20,
                 radius2=0.005, rotation=(0, R(90), 0))
    art.cylinder((0.2, 0, 0), 0.052, 0.03, mat("orange"), vertices=20, rotation=(0, R(90), 0))
    for k in range(4):
        a = R(45 + 90 * k)
        art.box((-0.25, 0.06 * math.cos(a), 0.06 * math.sin(a)), (0.1, 0.01, 0.05), mat("barrel"),
                rotation=(a, 0, 0))
    return 0.7


def shield():
    art.box((0, 0, 0), (1.0, 0.04, 0.6), mat("riot"), bevel=0.03)
    art.box((0.2, -0.025, 0), (0.25, 0.01, 0.4), mat("visor"))
    art.box((-0.2, -0.025, 0), (0.3, 0.01, 0.06), mat("orange"))
    art.box((-0.1, 0.04, 0), (0.3, 0.03, 0.05), mat("gunmetal"))
    return 1.05


def magazine(colour, cell=False, shells=False):
    if cell:
        art.cylinder((0, 0, 0), 0.05, 0.12, mat("gunmetal"), vertices=16)
        art.cylinder((0, 0, 0), 0.036, 0.125, glow(colour), vertices=16)
        return 0.16
    if shells:
        art.box((0, 0, 0), (0.14, 0.1, 0.08), mat("shells"), bevel=0.005)
        for k in range(3):
            art.cylinder((-0.04 + k * 0.04, 0, 0.06), 0.015, 0.05, mat("brass"))
        return 0.18
    art.box((0, 0, 0), (0.14, 0.04, 0.2), mat("gunmetal"), bevel=0.005, rotation=(0, R(8), 0))
    art.box((0.0, 0, 0.105), (0.05, 0.03, 0.02), mat("brass"))
    art.box((0.0, -0.021, -0.03), (0.08, 0.002, 0.06), art.material("label_%.2f" % colour[0], colour))
    return 0.24


def armour(kind):
    """A vest with shoulder guards and a helmet on top, in the armour's colours."""
    suit, trim, plates = {
        "basic": ((0.30, 0.34, 0.20), (0.55, 0.48, 0.30), False),
        "plated": ((0.28, 0.34, 0.28), (0.50, 0.55, 0.58), True),
        "aurelite": ((0.34, 0.36, 0.40), (1.0, 0.50, 0.08), True),
        "exosuit": ((0.55, 0.58, 0.62), (0.30, 0.60, 0.90), True),
    }[kind]
    suit = art.material("suit_" + kind, suit, roughness=0.5, metallic=0.4 if plates else 0.0)
    trim = art.material("trim_" + kind, trim, roughness=0.4, metallic=0.5,
                        emission=0.8 if kind == "aurelite" else 0.0)
    art.sphere((0, 0, 0.3), 0.3, suit, scale=(0.6, 1, 1.1))
    for side in (1, -1):
        art.sphere((0, side * 0.3, 0.55), 0.13, trim if plates else suit, scale=(1, 1, 0.7))
    if plates:
        art.box((0.14, 0, 0.35), (0.06, 0.36, 0.4), trim, bevel=0.04)
    else:
        for side in (1, -1):
            art.box((0.17, side * 0.09, 0.3), (0.03, 0.1, 0.1), trim)
    art.sphere((0, 0, 0.82), 0.15, suit, scale=(1.05, 0.95, 1.0))
    art.box((0.13, 0, 0.82), (0.06, 0.2, 0.06), art.material("visor", (0.3, 0.8, 1.0), emission=1.5))
    return 0.9


def body(kind, dead):
    """A body lying on its back, head along +x, face to the camera (-y); a corpse lies in a pool of blood."""
    from art_models import humanoid
    look = {
        "soldier": ("skin_light", "cloth", None),
        "soldier_basic": ("skin_light", "cloth", None),
        "soldier_plated": ("skin_light", "armour", "armour_heavy"),
        "soldier_aurelite": ("skin_light", "armour_heavy", "steel"),
        "soldier_exosuit": ("skin_light", "steel", "steel"),
        "velari": ("alien_skin_grey", "cloth_blue", None),
        "korrath": ("alien_skin", "armour_heavy", None),
        "ravager": ("ravager", "ravager", None),
    }[kind]
    skin = art.material("skin_light", (0.70, 0.45, 0.32), roughness=0.55) if look[0] == "skin_light" else (
        art.material("ravager", (0.45, 0.30, 0.40), roughness=0.6) if look[0] == "ravager" else look[0])
    suit = skin if look[1] == "ravager" else look[1]
    if kind == "velari":
        humanoid(skin, suit, head=1.6, bulk=0.75, height=1.5, eyes="eye")
    elif kind == "korrath":
        humanoid(skin, suit, skin, head=1.1, bulk=1.35, height=2.1, eyes="alien_glow", crest=True, shoulders="steel")
    elif kind == "ravager":
        humanoid(skin, suit, head=1.2, bulk=1.1, height=1.8, eyes="alien_glow", crest=True)
    else:
        humanoid(skin, suit, head=1.0, bulk=1.2 if look[2] == "steel" else 1.0, hair="hair_brown",
                 helmet=look[2], shoulders=look[2])
    # Standing figure (z up, facing +x) laid down: facing the camera, then the head along +x.
    turn_all(Matrix.Rotation(R(90), 4, "Y") @ Matrix.Rotation(R(-90), 4, "Z"))
    if dead:
        # Dark blotches of blood under the chest and beside the hip.
        low, high = bounds()
        length = high[0] - low[0]
        blood = art.material("blood", (0.22, 0.01, 0.01), roughness=0.15)
        for along, across, size in ((0.62, 0.0, 0.2), (0.45, 0.12, 0.12), (0.7, -0.15, 0.1)):
            art.sphere((low[0] + along * length, 0.35, (low[2] + high[2]) / 2 + across * length), size * length,
                       blood, scale=(1.0, 0.05, 0.8))
    return 2.0


def mechanoid(wrecked):
    from art_models import mechanoid as build
    build()
    if wrecked:
        for obj in list(bpy.context.scene.objects):
            if obj.type == "MESH" and obj.location.z < 0.8 and obj.location.x > 0:
                bpy.data.objects.remove(obj, do_unlink=True)
        art.sphere((0.9, 0.0, 1.3), 0.25, glow((1.0, 0.35, 0.05), 2.0), scale=(1, 1, 0.6))
    return 3.0


def materials(kind):
    from art_models import crystals, ingots
    if kind == "aurelite":
        return crystals()
    if kind == "alloys":
        return ingots()
    if kind == "scrap":
        for k, (x, y, z, a) in enumerate([(0, 0, 0.1, 10), (0.25, 0.1, 0.08, 40), (-0.2, 0.15, 0.12, -25),
                                          (0.05, -0.2, 0.25, 70)]):
            art.box((x, y, z), (0.3 - k * 0.04, 0.12, 0.08 + k * 0.02), mat("gunmetal" if k % 2 else "rocket"),
                    bevel=0.01, rotation=(R(a / 3), R(a), R(a * 2)))
        return 0.9
    art.box((0, 0, 0.1), (0.4, 0.3, 0.2), mat("gunmetal"), bevel=0.02)
    for k in range(3):
        art.box((0.201, -0.09 + k * 0.09, 0.1), (0.005, 0.04, 0.14), glow((0.2, 0.9, 1.0), 3.0))
    return 0.7


def craft(kind):
    from art_models import human_craft
    spec = {"base": (9, 8, 0.7, 2), "carrack": (12, 10, 1.1, 2), "lancer": (9, 8, 0.7, 2), "petrel": (7, 9, 0.6, 1)}
    return human_craft(*spec[kind], mat="hull_light")


def vehicle(kind):
    from art_models import tank
    tank()
    if kind == "strider":
        art.box((-0.3, 0, 1.9), (0.8, 1.0, 0.4), mat("rocket"), bevel=0.05)
    return 5.0


def aircraft_weapon(kind):
    from art_models import cannon, missile
    if kind in ("autocannon",):
        return cannon()
    if kind == "lance":
        art.cylinder((0, 0, 0), 0.25, 1.6, mat("riot"), rotation=(0, R(90), 0))
        for k in range(3):
            art.torus((0.3 + 0.3 * k, 0, 0), 0.3, 0.05, glow((0.4, 0.7, 1.0)), rotation=(0, R(90), 0))
        return 2.0
    missile()
    if kind == "harpoon":
        art.cylinder((1.9, 0, 0), 0.12, 0.4, mat("orange"), radius2=0.01, rotation=(0, R(90), 0))
    elif kind == "picket":
        art.box((0.6, 0, 0), (0.6, 0.5, 0.03), mat("rocket"))
    return 3.4


def ammo_crate(colour):
    art.box((0, 0, 0.2), (0.8, 0.5, 0.4), mat("olive"), bevel=0.03)
    art.box((0, -0.251, 0.22), (0.4, 0.005, 0.12), art.material("stencil_%.2f" % colour[0], colour))
    for x in (-0.3, 0.3):
        art.box((x, 0, 0.41), (0.05, 0.52, 0.03), mat("barrel"))
    return 0.9


def vehicle_weapon(kind):
    art.box((0, 0, 0.15), (0.8, 0.6, 0.3), mat("gunmetal"), bevel=0.04)
    if kind == "rockets":
        for y in (-0.12, 0.12):
            for z in (0.1, 0.25):
                art.cylinder((0.3, y, z), 0.06, 0.5, mat("rocket"), rotation=(0, R(90), 0))
                art.cylinder((0.56, y, z), 0.062, 0.04, mat("orange"), rotation=(0, R(90), 0))
        return 1.3
    length = {"cannon": 1.4, "mg": 0.9, "howitzer": 1.8, "lance": 1.2}[kind]
    radius = {"cannon": 0.08, "mg": 0.04, "howitzer": 0.11, "lance": 0.07}[kind]
    art.cylinder((0.4 + length / 2, 0, 0.18), radius, length, mat("barrel"), rotation=(0, R(90), 0))
    if kind == "lance":
        art.torus((0.4 + length, 0, 0.18), 0.1, 0.03, glow((0.4, 0.7, 1.0)), rotation=(0, R(90), 0))
    return 1.0 + length


MODELS = {
    "pistol": lambda: gun(0.28, 0.07, 0.08, stock=False),
    "rifle": lambda: gun(0.8, 0.08, 0.35),
    # Red and cream, so that the scattergun does not pass for the rifle in a hand or on the stock list.
    "scattergun": lambda: gun(0.7, 0.09, 0.3, drum=True, paint=("red_polymer", "cream")),
    "launcher": launcher,
    "arclance": lambda: gun(0.85, 0.09, 0.3, alien=True, accent=(0.3, 0.6, 1.0)),
    "plasmacaster": lambda: gun(0.65, 0.1, 0.2, alien=True, accent=(0.2, 1.0, 0.5)),
    "magdriver": lambda: gun(0.9, 0.08, 0.45, alien=True, accent=(1.0, 0.5, 0.1)),
    "grenade_frag": lambda: grenade((0.30, 0.38, 0.14)),
    "grenade_flash": lambda: grenade((0.75, 0.75, 0.70)),
    "grenade_smoke": lambda: grenade((0.45, 0.45, 0.50)),
    "charge": charge,
    "rocket_frag": lambda: rocket((0.85, 0.60, 0.05)),
    "rocket_aurelite": lambda: rocket((1.0, 0.42, 0.08)),
    "shield_riot": shield,
    "ammo_pistol": lambda: magazine((0.9, 0.75, 0.1)),
    "ammo_rifle": lambda: magazine((0.2, 0.7, 0.2)),
    "ammo_scattergun": lambda: magazine(None, shells=True),
    "ammo_rocket": lambda: rocket((0.85, 0.60, 0.05)),
    "ammo_arccell": lambda: magazine((0.3, 0.6, 1.0), cell=True),
    "ammo_plasmacell": lambda: magazine((0.2, 1.0, 0.5), cell=True),
    "ammo_magslug": lambda: magazine((1.0, 0.5, 0.1)),
    "aurelite": lambda: materials("aurelite"),
    "alloys": lambda: materials("alloys"),
    "scrap": lambda: materials("scrap"),
    "datacore": lambda: materials("datacore"),
    "wreck_mechanoid": lambda: mechanoid(True),
    "disabled_mechanoid": lambda: mechanoid(False),
    "av_autocannon": lambda: aircraft_weapon("autocannon"),
    "av_missile": lambda: aircraft_weapon("missile"),
    "av_picket": lambda: aircraft_weapon("picket"),
    "av_harpoon": lambda: aircraft_weapon("harpoon"),
    "av_lance": lambda: aircraft_weapon("lance"),
    "av_ammo_autocannon": lambda: ammo_crate((0.9, 0.75, 0.1)),
    "av_ammo_missile": lambda: ammo_crate((0.9, 0.2, 0.1)),
    "av_ammo_picket": lambda: ammo_crate((0.3, 0.7, 0.9)),
    "av_ammo_harpoon": lambda: ammo_crate((1.0, 0.5, 0.1)),
    "vw_tracker_cannon": lambda: vehicle_weapon("cannon"),
    "vw_tracker_rockets": lambda: vehicle_weapon("rockets"),
    "vw_tracker_mg": lambda: vehicle_weapon("mg"),
    "vw_warden_howitzer": lambda: vehicle_weapon("howitzer"),
    "vw_skimmer_lance": lambda: vehicle_weapon("lance"),
    "airplane_base": lambda: craft("base"),
    "airplane_carrack": lambda: craft("carrack"),
    "carrack": lambda: craft("carrack"),
    "airplane_lancer": lambda: craft("lancer"),
    "airplane_petrel": lambda: craft("petrel"),
    "vehicle_warden": lambda: vehicle("warden"),
    "vehicle_rampart": lambda: vehicle("rampart"),
    "vehicle_bastion": lambda: vehicle("bastion"),
    "vehicle_strider": lambda: vehicle("strider"),
    "strider": lambda: vehicle("strider"),
}
for _kind in ("basic", "plated", "aurelite", "exosuit"):
    MODELS["armour_" + _kind] = lambda kind=_kind: armour(kind)
for _kind in ("soldier", "soldier_basic", "soldier_plated", "soldier_aurelite", "soldier_exosuit", "velari",
              "korrath", "ravager"):
    MODELS["corpse_" + _kind] = lambda kind=_kind: body(kind, True)
    MODELS["unconscious_" + _kind] = lambda kind=_kind: body(kind, False)
# Small items shown three-quarter rather than side on.
ROUND = {"grenade_frag", "grenade_flash", "grenade_smoke", "charge", "ammo_pistol", "ammo_rifle", "ammo_scattergun",
         "ammo_arccell", "ammo_plasmacell", "ammo_magslug", "aurelite", "alloys", "scrap", "datacore",
         "wreck_mechanoid", "disabled_mechanoid"} | {key for key in MODELS if key.startswith(
             ("armour_", "av_", "vw_", "airplane_", "vehicle_", "carrack", "strider"))}


def model_key(texture):
    return texture.rsplit("/", 1)[-1].replace("drag_", "", 1).replace("stock_", "", 1)


def turn_all(matrix):
    for obj in bpy.context.scene.objects:
        if obj.type == "MESH":
            obj.matrix_world = matrix @ obj.matrix_world


def bounds():
    """The smallest and largest corner of every mesh in the scene, in world space."""
    bpy.context.view_layer.update()
    low, high = [1e9] * 3, [-1e9] * 3
    for obj in bpy.context.scene.objects:
        if obj.type != "MESH":
            continue
        for corner in obj.bound_box:
            point = obj.matrix_world @ Vector(corner)
            low = [min(a, b) for a, b in zip(low, point)]
            high = [max(a, b) for a, b in zip(high, point)]
    return low, high


def side_camera(width, height):
    """Orthographic, from the front (-y) and a little above, framing the scene's x and z extents."""
    low, high = bounds()
    across, up = high[0] - low[0], high[2] - low[2]
    if width >= height:
        scale = max(across, up * width / height) / FILL
    else:
        scale = max(up, across * height / width) / FILL
    centre = [(a + b) / 2 for a, b in zip(low, high)]
    tilt = 8
    art._camera("side", (centre[0], centre[1] - 30, centre[2] + 30 * math.tan(R(tilt))), (R(90 - tilt), 0, 0),
                scale)


def finish(raw, path, rim=True):
    """Puts the light rim round the rendered picture's outline (unless told not to), writes it and returns the
    share of its middle's opaque points that come within the tolerance of the navy cell."""
    image = bpy.data.images.load(raw)
    width, height = image.size
    values = list(image.pixels)
    bpy.data.images.remove(image)
    os.remove(raw)
    # Blender's rows run bottom up; the picture's top down.
    px = {}
    for y in range(height):
        for x in range(width):
            i = ((height - 1 - y) * width + x) * 4
            px[x, y] = tuple(int(round(v * 255)) for v in values[i:i + 4])
    solid = {p for p, c in px.items() if c[3] >= 128}
    ring = set()
    for (x, y), colour in list(px.items()) if rim else ():
        if (x, y) in solid:
            continue
        if any((x + dx, y + dy) in solid for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            # Over the faint edge the render left, the rim's colour at full strength.
            px[x, y] = RIM + (255,)
            ring.add((x, y))
    # Round the light rim a half-clear dark line, which sets it off on the stock list's light rows and all but
    # vanishes on the navy cells.
    for (x, y) in list(px):
        if (x, y) not in solid and (x, y) not in ring and any(
                (x + dx, y + dy) in ring for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))):
            px[x, y] = EDGE
    write_png(path, width, height, lambda x, y: px[x, y])
    near = total = 0
    for (x, y), colour in px.items():
        if 0.2 * width <= x < 0.8 * width and 0.2 * height <= y < 0.8 * height and colour[3] >= 0xF8:
            total += 1
            near += all(abs(colour[k] - NAVY[k]) <= TOLERANCE for k in range(3))
    return near / total if total else 0.0


def render_item(key, path, width, height, upright):
    art.reset(samples=32)
    scene = bpy.context.scene
    scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    # A fill from the camera's side, so the faces the player sees are lit.
    art.fill_light(0, 25, energy=1.6)
    size = MODELS[key]()
    bpy.context.view_layer.update()
    if key in ROUND:
        low, high = bounds()
        del size
        extent = max(h - l for l, h in zip(low, high))
        art.three_quarter(extent * 1.35, [(a + b) / 2 for a, b in zip(low, high)], azimuth=40, elevation=30)
    elif upright:
        # The muzzle up, as the item stands in its cells, rolled a little to show its top.
        turn_all(Matrix.Rotation(R(-90), 4, "Y") @ Matrix.Rotation(R(ROLL), 4, "X"))
        side_camera(width, height)
    else:
        # Across the picture, the muzzle to the upper right.
        turn_all(Matrix.Rotation(R(-35), 4, "Y") @ Matrix.Rotation(R(ROLL), 4, "X"))
        side_camera(width, height)
    raw = path + ".raw.png"
    art.render(raw, width, height)
    share = finish(raw, path)
    print("%s: %.0f%% of the middle near the navy cell" % (os.path.basename(path), share * 100))


def main():
    from make_stock_pictures import elements, worksheet
    assets = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or assets
    only = os.environ.get("ART_ONLY", "")
    table = lambda name: os.path.join(assets, name)
    equipment = [(row.get("dragTextureName", ""), row.get("stockTextureName", ""),
                  int(row.get("slotsizex") or 1), int(row.get("slotsizey") or 1))
                 for row in worksheet(table("weapons.xml"))]
    equipment += elements(table("ammos.xml"), "Ammo")
    equipment += [(drag, stock, 1, 1) for drag, stock, _, _ in elements(table("armours.xml"), "Armour")]
    equipment += elements(table("corpseprops.xml"), "Corpse")
    jobs = []
    for drag, stock, cells_x, cells_y in equipment:
        jobs.append((drag, (cells_x * CELL, cells_y * CELL), True))
        jobs.append((stock, (STOCK, STOCK), False))
    for row in worksheet(table("items.xml")):
        image = row.get("Image", "")
        if image.startswith("uitextures/items/"):
            jobs.append((image, (STOCK, STOCK), False))
    count = 0
    for texture, size, upright in jobs:
        key = model_key(texture) if texture else ""
        if key in MODELS and (not only or only in texture):
            render_item(key, os.path.join(out, texture + ".png"), size[0], size[1], upright)
            count += 1
    art.report("stock pictures", count)


if __name__ == "__main__":
    main()
