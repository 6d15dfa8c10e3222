"""Models built from primitives, shared by the render scripts: craft, alien craft, aliens, people, vehicles,
weapons and items. Each builder puts its model round the origin, standing on z = 0 (craft fly at the origin),
and returns the size in metres the camera should frame.
"""
import math

import art_scene as art

R = math.radians


def _wing(location, span, chord, thickness, sweep, mat, mirror=1):
    """A swept wing: a flattened box sheared backwards by turning it about the vertical axis."""
    x, y, z = location
    wing = art.box((x - sweep / 2, y + mirror * span / 2, z), (chord, span, thickness), mat, bevel=0.05,
                   rotation=(0, 0, R(mirror * math.degrees(math.atan2(sweep, span)))))
    return wing


def human_craft(length, span, bulk, engines, glass=True, mat="hull"):
    """Our craft: a long body along x with a nose cone, swept wings, tail fins and engine nacelles."""
    art.cylinder((0, 0, 0), bulk, length, mat, rotation=(0, R(90), 0))
    art.cylinder((length / 2 + bulk * 0.9, 0, 0), bulk, bulk * 1.8, "hull_light", radius2=0.05,
                 rotation=(0, R(90), 0))
    if glass:
        art.sphere((length / 2 - bulk * 0.2, 0, bulk * 0.7), bulk * 0.7, "glass", scale=(1.8, 0.8, 0.5))
    for side in (1, -1):
        _wing((-length * 0.05, 0, -bulk * 0.2), span / 2, length * 0.35, bulk * 0.25, length * 0.25, mat, side)
        art.box((-length / 2 + length * 0.08, side * bulk * 0.6, bulk * 1.1), (length * 0.16, bulk * 0.15,
                bulk * 1.4), mat, bevel=0.05, rotation=(R(side * -15), 0, 0))
        art.box((-length * 0.1, side * span * 0.42, -bulk * 0.15), (length * 0.3, 0.1 * bulk, 0.1 * bulk),
                "accent")
    for k in range(engines):
        off = (k - (engines - 1) / 2) * bulk * 1.2
        art.cylinder((-length / 2 - bulk * 0.1, off, -bulk * 0.1), bulk * 0.45, bulk * 0.6, "steel_dark",
                     rotation=(0, R(90), 0))
        art.cylinder((-length / 2 - bulk * 0.42, off, -bulk * 0.1), bulk * 0.33, 0.05,
                     art.material("exhaust", (0.3, 0.6, 1.0), emission=4.0), rotation=(0, R(90), 0))
    return max(length + bulk * 2, span) * 1.1


def ufo(radius, height, pods=0):
    """An alien saucer: a flattened hull, a rim, a glass dome, a glowing ring underneath and side pods."""
    art.sphere((0, 0, 0), radius, "alien_hull", scale=(1, 1, height / radius))
    art.torus((0, 0, 0), radius * 0.98, height * 0.22, "steel_dark")
    art.sphere((0, 0, height * 0.6), radius * 0.38, "alien_glow", scale=(1, 1, 0.55))
    art.torus((0, 0, -height * 0.55), radius * 0.55, height * 0.12, "alien_glow")
    for k in range(8):
        a = R(45 * k + 22.5)
        art.sphere((radius * 0.8 * math.cos(a), radius * 0.8 * math.sin(a), height * 0.35), radius * 0.06,
                   "alien_glow")
    for k in range(pods):
        a = R(360 / pods * k)
        art.cylinder((radius * 1.05 * math.cos(a), radius * 1.05 * math.sin(a), 0), radius * 0.16,
                     height * 1.6, "alien_hull", radius2=radius * 0.05, rotation=(0, R(90), a))
    return radius * 2.5


def humanoid(skin, body, limbs=None, head=1.0, bulk=1.0, height=1.8, eyes=None, crest=False, hair=None,
             helmet=None, shoulders=None):
    """A standing figure: legs, torso, arms and head from capsule-like spheres and cylinders."""
    limbs = limbs or body
    h = height / 1.8
    hip = 0.95 * h
    for side in (1, -1):
        art.cylinder((0, side * 0.12 * bulk, hip / 2), 0.085 * bulk, hip, limbs, vertices=16)
        art.box((0.05, side * 0.12 * bulk, 0.05), (0.26, 0.12 * bulk, 0.1), "steel_dark", bevel=0.03)
    torso_h = 0.6 * h
    art.sphere((0, 0, hip + torso_h / 2), 0.25 * bulk, body, scale=(0.75, 1, torso_h / (0.5 * bulk)))
    shoulder_z = hip + torso_h * 0.9
    for side in (1, -1):
        arm = art.cylinder((0.02, side * 0.31 * bulk, shoulder_z - 0.3 * h), 0.07 * bulk, 0.62 * h, limbs,
                           vertices=16, rotation=(R(side * 8), R(-10), 0))
        art.sphere((0.06, side * 0.33 * bulk, shoulder_z - 0.63 * h), 0.075 * bulk, skin)
        if shoulders:
            art.sphere((0, side * 0.3 * bulk, shoulder_z), 0.14 * bulk, shoulders, scale=(1, 1, 0.7))
        del arm
    head_r = 0.12 * head
    head_z = shoulder_z + 0.08 + head_r
    art.cylinder((0, 0, shoulder_z + 0.04), 0.055 * bulk, 0.12, skin)
    art.sphere((0, 0, head_z), head_r, skin, scale=(1.0, 0.88, 1.15))
    if eyes:
        for side in (1, -1):
            art.sphere((head_r * 0.82, side * head_r * 0.36, head_z + head_r * 0.1), head_r * (0.3 if head > 1.3
                       else 0.14), eyes, scale=(0.5, 1, 0.75 if head > 1.3 else 1))
    if crest:
        for k in range(4):
            art.cylinder((-head_r * 0.2 - k * 0.05, 0, head_z + head_r * 0.9 - k * 0.05), 0.03, 0.18, "accent",
                         radius2=0.0, rotation=(0, R(-40), 0))
    if hair:
        art.sphere((-0.015, 0, head_z + head_r * 0.25), head_r * 1.04, hair, scale=(1.0, 0.92, 0.9))
    if helmet:
        art.sphere((-0.01, 0, head_z + head_r * 0.2), head_r * 1.18, helmet, scale=(1.0, 0.95, 0.85))
    return head_z + head_r * 1.5


def mechanoid():
    """The alien war machine: a boxy body on four jointed legs with a glowing sensor."""
    art.box((0, 0, 1.5), (1.4, 1.1, 0.8), "alien_hull", bevel=0.12)
    art.box((0.7, 0, 1.7), (0.4, 0.7, 0.4), "steel_dark", bevel=0.08)
    art.sphere((0.92, 0, 1.72), 0.14, "alien_glow")
    for sx in (1, -1):
        for sy in (1, -1):
            art.sphere((sx * 0.6, sy * 0.6, 1.35), 0.16, "steel")
            art.cylinder((sx * 0.85, sy * 0.85, 1.0), 0.08, 0.8, "alien_hull", rotation=(R(sy * -30), R(sx * 30), 0))
            art.cylinder((sx * 1.05, sy * 1.05, 0.35), 0.07, 0.8, "steel_dark")
    art.cylinder((0.6, 0.45, 1.4), 0.06, 0.9, "steel_dark", rotation=(0, R(90), 0))
    return 3.0


def tank():
    """Our ground vehicle: a hull on two tracks, a turret and a long howitzer barrel."""
    for side in (1, -1):
        art.box((0, side * 0.9, 0.4), (3.6, 0.6, 0.8), "steel_dark", bevel=0.25)
        for k in range(5):
            art.cylinder((-1.4 + k * 0.7, side * 1.22, 0.4), 0.3, 0.05, "steel", rotation=(R(90), 0, 0))
    art.box((0, 0, 0.95), (3.4, 1.9, 0.6), "armour", bevel=0.12)
    art.cylinder((-0.2, 0, 1.45), 0.75, 0.45, "armour", vertices=8, bevel=0.06)
    art.cylinder((1.5, 0, 1.5), 0.09, 2.2, "steel_dark", rotation=(0, R(90), 0))
    art.cylinder((2.6, 0, 1.5), 0.14, 0.3, "steel_dark", rotation=(0, R(90), 0))
    art.box((-0.5, 0.5, 1.75), (0.4, 0.3, 0.15), "accent")
    return 5.0


def rifle():
    art.box((0, 0, 0), (0.5, 0.07, 0.14), "steel_dark", bevel=0.015)
    art.box((-0.42, 0, -0.03), (0.36, 0.06, 0.16), "wood", bevel=0.02)
    art.cylinder((0.45, 0, 0.03), 0.02, 0.45, "steel", rotation=(0, R(90), 0))
    art.box((0.05, 0, -0.17), (0.08, 0.05, 0.22), "steel_dark", bevel=0.01, rotation=(0, R(-10), 0))
    art.box((-0.12, 0, -0.12), (0.05, 0.05, 0.12), "steel_dark", rotation=(0, R(15), 0))
    art.cylinder((0.02, 0, 0.12), 0.03, 0.24, "steel", rotation=(0, R(90), 0))
    art.box((0.2, 0, 0.0), (0.25, 0.075, 0.1), "accent_blue", bevel=0.01)
    return 1.3


def missile():
    art.cylinder((0, 0, 0), 0.18, 2.6, "hull_light", rotation=(0, R(90), 0))
    art.cylinder((1.55, 0, 0), 0.18, 0.5, "accent", radius2=0.01, rotation=(0, R(90), 0))
    for k in range(4):
        a = R(90 * k + 45)
        art.box((-1.1, 0.25 * math.cos(a), 0.25 * math.sin(a)), (0.4, 0.02, 0.3), "steel_dark",
                rotation=(a, 0, 0))
    art.cylinder((-1.32, 0, 0), 0.12, 0.05, art.material("exhaust", (0.3, 0.6, 1.0), emission=4.0),
                 rotation=(0, R(90), 0))
    return 3.4


def cannon():
    art.box((-0.4, 0, 0), (0.9, 0.6, 0.5), "hull", bevel=0.06)
    for dy in (-0.12, 0.12):
        art.cylinder((0.6, dy, 0.05), 0.06, 1.5, "steel_dark", rotation=(0, R(90), 0))
    art.cylinder((0.1, 0, 0.05), 0.2, 0.35, "steel", rotation=(0, R(90), 0))
    art.box((-0.4, 0, -0.35), (0.4, 0.3, 0.3), "steel_dark")
    art.box((-0.4, 0.31, 0.0), (0.6, 0.02, 0.1), "accent")
    return 2.2


def grenade():
    art.cylinder((0, 0, 0.06), 0.035, 0.12, "cloth_white", bevel=0.005)
    art.cylinder((0, 0, 0.135), 0.022, 0.03, "steel")
    art.box((0.02, 0, 0.13), (0.05, 0.01, 0.012), "steel", rotation=(0, R(-30), 0))
    art.torus((-0.03, 0, 0.15), 0.018, 0.003, "steel")
    art.cylinder((0, 0, 0.07), 0.036, 0.02, "accent")
    return 0.3


def armour_suit():
    art.sphere((0, 0, 1.2), 0.3, "armour", scale=(0.6, 1, 1.2))
    art.box((0.12, 0, 1.25), (0.12, 0.42, 0.5), "armour_heavy", bevel=0.06)
    for side in (1, -1):
        art.sphere((0, side * 0.33, 1.5), 0.14, "armour_heavy", scale=(1, 1, 0.7))
        art.cylinder((0, side * 0.12, 0.5), 0.09, 0.9, "armour")
        art.box((0.06, side * 0.12, 0.6), (0.1, 0.13, 0.35), "armour_heavy", bevel=0.03)
    art.sphere((0, 0, 1.8), 0.15, "armour_heavy", scale=(1, 0.9, 0.95))
    art.box((0.12, 0, 1.8), (0.06, 0.2, 0.07), "glass")
    return 2.2


def ingots(count=6):
    for k in range(count):
        layer, pos = divmod(k, 3)
        art.box(((pos - 1) * 0.32 + layer * 0.16, 0 if layer == 0 else 0.02, 0.06 + layer * 0.12),
                (0.28, 0.6, 0.12), "steel", bevel=0.02, rotation=(0, 0, R(90 * layer)))
    return 1.2


def crystals():
    glow = art.material("aurelite", (1.0, 0.55, 0.1), emission=2.5)
    spec = [(0, 0, 0.35, 0, 0), (0.15, 0.1, 0.25, 25, 10), (-0.12, 0.08, 0.22, -20, 30), (0.05, -0.15, 0.2, 10, -30)]
    for x, y, hgt, tx, ty in spec:
        art.cylinder((x, y, hgt / 2), 0.06, hgt, glow, vertices=6, radius2=0.01, rotation=(R(tx), R(ty), 0))
    art.cylinder((0, 0, 0.02), 0.28, 0.04, "concrete_dark", vertices=8)
    return 0.8


def planet_invaded():
    art.sphere((0, 0, 0), 3.0, "glass", segments=48)
    art.sphere((0.3, -0.5, 0.8), 2.6, "grass", scale=(0.9, 1.12, 0.9), segments=32)
    for k, (x, y, z) in enumerate([(3.2, -2.5, 2.4), (2.0, -3.5, 1.0), (3.8, -1.0, 3.2)]):
        obj = art.sphere((x, y, z), 0.4, "alien_hull", scale=(1, 1, 0.3))
        art.sphere((x, y, z + 0.12), 0.14, "alien_glow")
        del obj, k
    return 8.5


def alien_spire():
    art.cylinder((0, 0, 0.1), 3.0, 0.2, "concrete_dark", vertices=6)
    art.cylinder((0, 0, 2.2), 1.0, 4.4, "alien_hull", vertices=6, radius2=0.2)
    for k in range(6):
        a = R(60 * k)
        art.cylinder((1.9 * math.cos(a), 1.9 * math.sin(a), 0.9), 0.35, 1.8, "alien_hull", vertices=6, radius2=0.05)
    art.torus((0, 0, 2.0), 1.3, 0.08, "alien_glow")
    art.sphere((0, 0, 4.5), 0.3, "alien_glow")
    return 7.0
