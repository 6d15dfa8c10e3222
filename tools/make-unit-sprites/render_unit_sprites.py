"""Renders the frame sheets of the figures' sprite sets (run inside Blender, see tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-unit-sprites/render_unit_sprites.py -- [assets folder]

make_unit_sprites.py writes the sets' definitions and animations and lays out their sheets: frames of 32 x 48
pixels, one action a row, its eight facings of three frames each side by side, the feet of the figure at
(16, 46) of its frame. This script renders the same sheets with posed figures built from primitives, seen through
the battle's projection and lit by the battle tiles' sun, so nothing but the pictures change.

All 456 frames of a sheet come out of one render: every figure stands at the point of space that the battle
camera shows at its frame's feet, so the orthographic camera draws the whole sheet at once. Figures cast no
shadows, so that none darkens its neighbour on the sheet.

Facings follow the battle's directions: facing f looks along the map vector (cos a, -sin a), a being
0: 225, 1: 270, 2: 315, 3: 0, 4: 45, 5: 90, 6: 135, 7: 180 degrees.
"""
import math
import os
import sys

import bpy
from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
sys.path.insert(0, os.path.join(HERE, "..", "make-farm-tiles"))
import art_scene as art  # noqa: E402
import render_farm_tiles as tiles  # noqa: E402

R = math.radians
FRAME_W, FRAME_H, FRAMES = 32, 48, 3
FEET_Y = FRAME_H - 2
FACING_ANGLES = [225, 270, 315, 0, 45, 90, 135, 180]
SUFFIXES = ["D", "DK", "K", "EK", "E", "ENY", "NY", "DNY"]
# The rows of the sheet, in make_unit_sprites.py's order.
ACTIONS = ["idle", "crouchidle", "walk", "crouch", "up", "grenade", "crouchgrenade", "injured", "crouchinjured",
           "singleshot", "crouchsingleshot", "burstshot", "crouchburstshot", "vault", "hover", "prehover",
           "posthover", "hoverglow", "death"]
SCALE = tiles.zpx(37) / 1.8  # a 1.8 metre figure stands 37 pixels tall
HOVER_LIFT = 6  # pixels, as the flat sheets had it


def linear(rgb):
    return tuple((c / 255.0) ** 2.2 for c in rgb)


# ---------------------------------------------------------------------------------------------------------------
# Geometry written straight into one mesh (thousands of parts: far quicker than adding objects)

class Sheet:
    def __init__(self):
        self.verts, self.faces, self.mats, self.smooth = [], [], [], []
        self.slots = {}
        self.matrix = Matrix.Identity(4)

    def slot(self, mat):
        if mat not in self.slots:
            self.slots[mat] = len(self.slots)
        return self.slots[mat]

    def _add(self, points, faces, mat, smooth=True):
        base = len(self.verts)
        self.verts.extend(tuple(self.matrix @ Vector(p)) for p in points)
        index = self.slot(mat)
        for face in faces:
            self.faces.append(tuple(base + i for i in face))
            self.mats.append(index)
            self.smooth.append(smooth)

    def limb(self, p0, p1, r0, r1, mat, sides=8):
        """A tapered cylinder from p0 to p1, capped."""
        p0, p1 = Vector(p0), Vector(p1)
        axis = p1 - p0
        if axis.length < 1e-6:
            return
        axis.normalize()
        side = axis.cross(Vector((0, 0, 1)) if abs(axis.z) < 0.9 else Vector((1, 0, 0))).normalized()
        up = axis.cross(side)
        points = []
        for centre, r in ((p0, r0), (p1, r1)):
            for k in range(sides):
                a = 2 * math.pi * k / sides
                points.append(centre + (side * math.cos(a) + up * math.sin(a)) * r)
        points += [p0 - axis * r0 * 0.5, p1 + axis * r1 * 0.5]
        faces = [(k, (k + 1) % sides, sides + (k + 1) % sides, sides + k) for k in range(sides)]
        faces += [(2 * sides, (k + 1) % sides, k) for k in range(sides)]
        faces += [(2 * sides + 1, sides + k, sides + (k + 1) % sides) for k in range(sides)]
        self._add(points, faces, mat)

    def blob(self, centre, radii, mat, rings=6, sides=10):
        """An ellipsoid with the given radii along x, y and z."""
        cx, cy, cz = centre
        points = [(cx, cy, cz - radii[2])]
        for i in range(1, rings):
            t = math.pi * i / rings - math.pi / 2
            for k in range(sides):
                a = 2 * math.pi * k / sides
                points.append((cx + radii[0] * math.cos(t) * math.cos(a), cy + radii[1] * math.cos(t) * math.sin(a),
                               cz + radii[2] * math.sin(t)))
        points.append((cx, cy, cz + radii[2]))
        top = len(points) - 1
        faces = [(0, 1 + (k + 1) % sides, 1 + k) for k in range(sides)]
        for i in range(rings - 2):
            row, nxt = 1 + i * sides, 1 + (i + 1) * sides
            faces += [(row + k, row + (k + 1) % sides, nxt + (k + 1) % sides, nxt + k) for k in range(sides)]
        last = 1 + (rings - 2) * sides
        faces += [(last + k, last + (k + 1) % sides, top) for k in range(sides)]
        self._add(points, faces, mat)

    def block(self, centre, size, mat, basis=None):
        """A box of size (x, y, z) at centre, its axes the columns of basis (default the figure's)."""
        basis = basis or Matrix.Identity(3)
        c = Vector(centre)
        points = []
        for dx in (-0.5, 0.5):
            for dy in (-0.5, 0.5):
                for dz in (-0.5, 0.5):
                    points.append(c + basis @ Vector((dx * size[0], dy * size[1], dz * size[2])))
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        self._add(points, faces, mat, smooth=False)

    def build(self, materials):
        mesh = bpy.data.meshes.new("figures")
        mesh.from_pydata(self.verts, [], self.faces)
        for poly, index, smooth in zip(mesh.polygons, self.mats, self.smooth):
            poly.material_index = index
            poly.use_smooth = smooth
        for mat in sorted(self.slots, key=self.slots.get):
            mesh.materials.append(materials[mat])
        obj = bpy.data.objects.new("figures", mesh)
        obj.visible_shadow = False
        bpy.context.scene.collection.objects.link(obj)
        return obj


# ---------------------------------------------------------------------------------------------------------------
# Poses: everything in metres, the figure facing +x, its feet at the origin

class Pose:
    def __init__(self, **kw):
        self.pelvis = 0.95      # height of the hips
        self.lean = 0.0         # torso lean forward, degrees
        self.legs = [(0, 0), (0, 0)]  # (thigh forward, knee bend) in degrees, left then right
        self.hands = None       # (left, right) hand points, None for arms hanging
        self.arm_swing = 0.0    # degrees, arms hanging and swinging (left forward for positive)
        self.aim = False        # rifle at the shoulder
        self.flash = False      # muzzle flash
        self.throw = None       # right arm angle for a throw, degrees from down, forward positive
        self.hunch = False      # a hand held to the belly
        self.fall = 0.0         # turned backwards about the heels, degrees
        self.lift = 0.0         # metres above the ground
        self.glow = None        # radius of a hover jet's glow, metres
        self.glow_only = False
        self.__dict__.update(kw)


STAND = dict()
KNEEL = dict(pelvis=0.52, legs=[(80, 80), (-15, 105)])


def pose(action, frame):
    """The pose of one frame of one action."""
    f = frame
    if action == "idle":
        return Pose(arm_swing=(f - 1) * 2, pelvis=0.95 - 0.004 * (f % 2))
    if action in ("crouchidle", "crouch"):
        return Pose(**KNEEL, lean=8 + f, arm_swing=10)
    if action == "walk":
        swing = [-24, 0, 24][f]
        return Pose(legs=[(swing, 10 + max(0, -swing) * 0.8), (-swing, 10 + max(0, swing) * 0.8)],
                    arm_swing=-swing * 0.8, pelvis=0.93 + (0.02 if f == 1 else 0))
    if action == "up":
        return Pose(**KNEEL, lean=10) if f == 0 else (
            Pose(pelvis=0.75, legs=[(45, 60), (-5, 50)], lean=15, arm_swing=10) if f == 1 else Pose())
    if action in ("grenade", "crouchgrenade"):
        base = KNEEL if action == "crouchgrenade" else STAND
        return Pose(**base, throw=[-120, 160, 60][f], lean=[-10, 0, 20][f])
    if action in ("injured", "crouchinjured"):
        base = KNEEL if action == "crouchinjured" else dict(legs=[(5, 15), (-5, 10)], pelvis=0.92)
        return Pose(**base, lean=22 + 4 * f, hunch=True)
    if action in ("singleshot", "burstshot", "crouchsingleshot", "crouchburstshot"):
        base = KNEEL if action.startswith("crouch") else dict(legs=[(12, 8), (-12, 4)], pelvis=0.93)
        flash = (f == 1) if "single" in action else (f != 1)
        return Pose(**base, aim=True, flash=flash, lean=4 - (3 if flash else 0))
    if action == "vault":
        return [Pose(legs=[(70, 80), (-10, 10)], lean=18, arm_swing=20),
                Pose(legs=[(60, 110), (40, 110)], lean=20, lift=0.25, arm_swing=30),
                Pose(legs=[(25, 30), (-5, 20)], lean=10, pelvis=0.9, arm_swing=10)][f]
    if action in ("hover", "prehover", "posthover"):
        return Pose(legs=[(8, 12), (4, 10)], lift=tiles.zpx(HOVER_LIFT) / SCALE, arm_swing=8,
                    glow=0.13 + 0.03 * f)
    if action == "hoverglow":
        return Pose(glow_only=True, glow=0.22 - 0.05 * f)
    if action == "death":
        return [Pose(fall=30, lean=-10, legs=[(20, 30), (0, 10)], arm_swing=40),
                Pose(fall=65, lean=-5, legs=[(30, 40), (10, 30)], arm_swing=70, pelvis=0.8),
                Pose(fall=88, legs=[(15, 20), (-5, 10)], arm_swing=100, pelvis=0.5)][f]
    return Pose()


def _leg_points(hip, thigh, knee):
    t, k = R(thigh), R(thigh - knee)
    knee_p = hip + Vector((math.sin(t), 0, -math.cos(t))) * 0.45
    ankle = knee_p + Vector((math.sin(k), 0, -math.cos(k))) * 0.45
    return knee_p, ankle


def _elbow(shoulder, hand, bend):
    """The elbow of an arm of 0.29 + 0.28 m reaching from shoulder to hand, pushed toward bend."""
    d = (hand - shoulder).length
    mid = (shoulder + hand) / 2
    out = math.sqrt(max(0.0, 0.285 ** 2 - (d / 2) ** 2))
    axis = (hand - shoulder).normalized() if d > 1e-6 else Vector((0, 0, -1))
    push = (bend - axis * bend.dot(axis))
    if push.length < 1e-6:
        return mid
    return mid + push.normalized() * out


def figure(sheet, look, p):
    """Adds one figure of the look (a dict of materials and gear) in pose p to the sheet."""
    kind = look.get("kind")
    if kind == "beast":
        return beast(sheet, look, p)
    if kind == "drone":
        return drone(sheet, look, p)
    if p.glow_only:
        sheet.blob((0, 0, 0.03), (p.glow, p.glow, p.glow * 0.35), "glow")
        return
    base = sheet.matrix
    # Falling: turn about the feet toward p.fall_to (the figure's own axes).
    fall_to = Vector(getattr(p, "fall_to", (-1, 0, 0)))
    axis = Vector((0, 0, 1)).cross(fall_to)
    sheet.matrix = base @ Matrix.Translation((0, 0, p.lift)) @ Matrix.Rotation(R(p.fall), 4, axis)
    bulk = look.get("bulk", 1.0)
    # Materials by name: the look's own colours (see materials()) or the shared ones.
    cloth, legs_mat, boots, skin = "body", "legs" if "legs" in look else "body", "boots", "skin"
    hand_mat = "hand" if "hand" in look else skin
    pelvis = Vector((0, 0, p.pelvis))
    # Legs and boots.
    for side, (thigh, knee) in zip((1, -1), p.legs):
        hip = pelvis + Vector((0, side * 0.1 * bulk, 0))
        knee_p, ankle = _leg_points(hip, thigh, knee)
        sheet.limb(hip, knee_p, 0.085 * bulk, 0.07 * bulk, legs_mat)
        sheet.limb(knee_p, ankle, 0.07 * bulk, 0.055 * bulk, legs_mat)
        sheet.block(ankle + Vector((0.06, 0, -0.02)), (0.24, 0.1 * bulk, 0.09), boots)
    # Torso, leaning about the hips.
    lean = Matrix.Rotation(R(p.lean), 3, "Y")
    neck = pelvis + lean @ Vector((0, 0, 0.55))
    sheet.limb(pelvis, pelvis + lean @ Vector((0, 0, 0.2)), 0.15 * bulk, 0.16 * bulk, legs_mat)
    sheet.blob(pelvis + lean @ Vector((0, 0, 0.33)), (0.14 * bulk, 0.21 * bulk, 0.25), cloth)
    if look.get("vest"):
        sheet.blob(pelvis + lean @ Vector((0.02, 0, 0.36)), (0.15 * bulk, 0.215 * bulk, 0.2), "vest")
        sheet.block(pelvis + lean @ Vector((-0.16, 0, 0.36)), (0.1, 0.3 * bulk, 0.32), "pack", basis=lean)
    head_r = look.get("head", 0.11)
    head = neck + lean @ Vector((0.0, 0, 0.06 + head_r))
    sheet.limb(neck - lean @ Vector((0, 0, 0.05)), neck + lean @ Vector((0, 0, 0.06)), 0.05, 0.05, skin)
    sheet.blob(head, (head_r * 0.95, head_r * 0.85, head_r * 1.1), skin)
    if look.get("helmet"):
        sheet.blob(head + Vector((-0.01, 0, 0.03)), (head_r * 1.12, head_r * 1.05, head_r * 0.85), "helmet")
        if look.get("visor"):
            sheet.blob(head + Vector((head_r * 0.8, 0, 0.0)), (0.05, head_r * 0.8, 0.035), "visor")
    elif look.get("hair"):
        sheet.blob(head + Vector((-0.025, 0, 0.035)), (head_r * 0.98, head_r * 0.9, head_r * 0.9), "hair")
    if look.get("eyes"):
        eye = "alien_eye" if "alien_eye" in look else "eye"
        for side in (1, -1):
            sheet.blob(head + Vector((head_r * 0.75, side * head_r * 0.38, 0.01)), (0.03, 0.035, 0.022), eye)
    if look.get("crest"):
        for k in range(3):
            sheet.limb(head + Vector((-0.02 - k * 0.05, 0, head_r * 0.8 - k * 0.04)),
                       head + Vector((-0.1 - k * 0.07, 0, head_r * 1.5 - k * 0.05)), 0.03, 0.005, "crest")
    # Arms.
    shoulder_z = neck - lean @ Vector((0, 0, 0.07))
    shoulders = [shoulder_z + lean @ Vector((0, side * 0.2 * bulk, 0)) for side in (1, -1)]
    hands = [None, None]
    if look.get("rifle") and p.throw is None and p.fall < 50:
        # The rifle at the right shoulder pointing ahead when aiming, else held low across the body.
        stock = shoulder_z + lean @ Vector((0.05, -0.1, -0.02))
        if not p.aim:
            stock = stock + Vector((0.08, 0.04, -0.25))
        pitch = Matrix.Rotation(R(0 if p.aim else 35), 3, "Y")
        ahead = pitch @ Vector((1, 0, 0))
        muzzle = stock + ahead * 0.75
        sheet.block((stock + muzzle) / 2, (0.75, 0.05, 0.08), "gun", basis=pitch)
        sheet.block(stock + ahead * 0.45 + pitch @ Vector((0, 0, -0.07)), (0.06, 0.04, 0.12), "gun", basis=pitch)
        hands = [stock + ahead * 0.42 + Vector((0, 0.02, -0.04)), stock + ahead * 0.18 + Vector((0, 0, -0.06))]
        if p.flash:
            sheet.blob(muzzle + ahead * 0.12, (0.16, 0.1, 0.1), "flash")
    elif p.aim:
        # Unarmed: both hands thrust forward, glowing when they fire.
        hands = [shoulder_z + Vector((0.5, 0.06, 0.0)), shoulder_z + Vector((0.5, -0.06, 0.0))]
        if p.flash:
            sheet.blob(shoulder_z + Vector((0.62, 0, 0)), (0.09, 0.09, 0.09), "flash")
    elif p.hunch:
        hands = [pelvis + lean @ Vector((0.17, 0.05, 0.2)), pelvis + lean @ Vector((0.16, -0.08, 0.25))]
    for i, (shoulder, side) in enumerate(zip(shoulders, (1, -1))):
        hand = hands[i]
        if hand is None and p.throw is not None and side == -1:
            a = R(p.throw)
            hand = shoulder + Vector((math.sin(a), 0, -math.cos(a))) * 0.55
            sheet.blob(hand + Vector((0, 0, 0.05)), (0.05, 0.05, 0.05), "grenade")
        if hand is None:
            swing = R(p.arm_swing * (1 if side == 1 else -1))
            hand = shoulder + Vector((math.sin(swing) * 0.55, side * 0.05, -math.cos(swing) * 0.55))
        elbow = _elbow(shoulder, hand, Vector((-0.3, side * 0.6, -0.4)))
        sheet.limb(shoulder, elbow, 0.06 * bulk, 0.05 * bulk, cloth)
        sheet.limb(elbow, hand, 0.05 * bulk, 0.04 * bulk, cloth)
        sheet.blob(hand, (0.045, 0.04, 0.045), hand_mat)
        if look.get("claws") and not look.get("rifle"):
            sheet.limb(hand, hand + (hand - elbow).normalized() * 0.14, 0.025, 0.004, "claw")
        if look.get("vest"):
            sheet.blob(shoulder, (0.09 * bulk, 0.09 * bulk, 0.06), "vest")
        if look.get("pauldrons"):
            sheet.blob(shoulder + Vector((0, 0, 0.03)), (0.12 * bulk, 0.11 * bulk, 0.08), "pauldron")
    if p.glow:
        sheet.blob((0, 0, -0.02), (p.glow, p.glow, p.glow * 0.4), "glow")
    sheet.matrix = base


def beast(sheet, look, p):
    """A four-legged figure facing +x: the korrath's hound (a body of flesh, a head thrust forward) or the
    mechanoid walker (a plated box on four jointed legs with a glowing sensor), scaled to fit a frame."""
    if p.glow_only:
        return
    base = sheet.matrix
    fall_to = Vector(getattr(p, "fall_to", (-1, 0, 0)))
    # A beast rolls onto its side rather than falling back from its heels.
    axis = Vector((0, 0, 1)).cross(fall_to)
    sheet.matrix = base @ Matrix.Translation((0, 0, p.lift)) @ Matrix.Rotation(R(min(p.fall, 80)), 4, axis)
    boxy = look.get("boxy", False)
    length, width = look.get("length", 0.55), look.get("width", 0.22)
    kneel = p.pelvis < 0.7
    height = look.get("height", 0.6) * (0.75 if kneel else 1.0)
    # Walking swings the legs in diagonal pairs; the other actions plant them.
    swing = 0.0 if kneel else R(p.legs[0][0] - p.legs[1][0]) * 0.5
    lunge = 0.08 if p.aim else 0.0
    body = Vector((lunge, 0, height))
    if boxy:
        sheet.block(body, (length * 2, width * 2, 0.3), "body")
        sheet.block(body + Vector((length + 0.05, 0, 0.08)), (0.16, width * 1.2, 0.16), "legs")
        sheet.blob(body + Vector((length + 0.14, 0, 0.08)), (0.05, 0.07, 0.06), "sensor")
    else:
        sheet.blob(body, (length, width, 0.2), "body")
        sheet.blob(body + Vector((-length * 0.3, 0, 0.12)), (length * 0.5, width * 0.8, 0.1), "legs")
        neck = body + Vector((length * 0.8, 0, 0.08))
        head = neck + Vector((0.18 + lunge, 0, 0.04 - (0.08 if p.hunch else 0)))
        sheet.limb(neck, head, 0.11, 0.08, "body")
        sheet.blob(head + Vector((0.06, 0, -0.02)), (0.13, 0.08, 0.07), "skin")
        for side in (1, -1):
            sheet.blob(head + Vector((0.08, side * 0.06, 0.03)), (0.025, 0.02, 0.02), "alien_eye")
        sheet.limb(body + Vector((-length * 0.9, 0, 0.05)), body + Vector((-length * 1.5, 0, 0.2)), 0.05, 0.01,
                   "body")
    for fx in (1, -1):
        for side in (1, -1):
            phase = swing * (1 if fx * side > 0 else -1)
            hip = body + Vector((fx * length * 0.7, side * width * 0.85, -0.05))
            knee = hip + Vector((math.sin(phase) * 0.15 + fx * (0.12 if boxy else 0.03),
                                 side * (0.15 if boxy else 0.02), -height * 0.45 + (0.12 if boxy else 0)))
            foot = Vector((hip.x + math.sin(phase) * 0.25 + fx * (0.18 if boxy else 0.0),
                           hip.y + side * (0.12 if boxy else 0.0), 0.02))
            sheet.limb(hip, knee, 0.06 if boxy else 0.055, 0.05, "legs")
            sheet.limb(knee, foot, 0.045, 0.035, "legs" if boxy else "body")
            sheet.blob(foot, (0.06, 0.05, 0.03), "boots")
    if p.flash:
        ahead = body + Vector((length + (0.3 if boxy else 0.45), 0, 0.08))
        sheet.blob(ahead, (0.12, 0.08, 0.08), "flash")
    sheet.matrix = base


def drone(sheet, look, p):
    """A hovering drone: a ball with a ring round its middle and a glowing eye, a jet's glow under it. It
    bobs, dips to fire, and lies on the ground when destroyed."""
    if p.glow_only:
        sheet.blob((0, 0, 0.03), (p.glow or 0.2, p.glow or 0.2, 0.06), "glow")
        return
    r = look.get("radius", 0.28)
    dead = p.fall > 50
    z = r if dead else 1.0 + (p.pelvis - 0.93) * 2 + p.lift - (0.15 if p.pelvis < 0.7 else 0.0)
    centre = Vector((0, 0, z))
    sheet.blob(centre, (r, r, r * 0.9), "body")
    sheet.blob(centre, (r * 1.25, r * 1.25, r * 0.18), "legs")
    if not dead:
        sheet.blob(centre + Vector((r * 0.85, 0, 0.02)), (0.06, 0.1, 0.08), "alien_eye")
        sheet.blob((0, 0, 0.02), (0.16, 0.16, 0.05), "glow")
        if p.flash:
            sheet.blob(centre + Vector((r + 0.2, 0, 0)), (0.14, 0.09, 0.09), "flash")
    else:
        sheet.blob(centre + Vector((0, 0, r * 0.6)), (r * 0.4, r * 0.3, r * 0.2), "boots")


def materials(look):
    mats = {
        "skin": art.material("skin_tone", art.SKIN_TONES[1], roughness=0.6),
        "boots": art.material("boots", (0.03, 0.03, 0.03), roughness=0.6),
        "gun": art.material("gun", (0.02, 0.02, 0.022), roughness=0.4, metallic=0.6),
        "pack": art.material("pack", (0.04, 0.045, 0.04), roughness=0.8),
        "eye": art.material("eye_black", (0.0, 0.0, 0.0), roughness=0.1),
        "grenade": art.material("grenade", (0.1, 0.14, 0.06), roughness=0.5),
        "flash": art.material("flash", (1.0, 0.6, 0.15), emission=3.0),
        "glow": art.material("jet", (0.3, 0.6, 1.0), emission=0.7),
    }
    for key, value in look.items():
        if isinstance(value, tuple):
            # Eyes, visors and sensors glow, so that they read at a few pixels.
            glowing = 1.5 if key in ("alien_eye", "visor", "sensor") else 0.0
            mats[key] = art.material("look_" + key, value, roughness=0.75, emission=glowing)
    return mats


LOOKS = {
    # The unarmed soldier in plain fatigues, bare-headed.
    "units/skarvelan/none/soldier": dict(body=linear((120, 130, 110)), legs=linear((92, 100, 84)),
                                          hair=linear((40, 28, 18))),
    # Body armour with plates and a helmet, the rifle in hand.
    "units/skarvelan/armour.basic/weapon.rifle/soldier": dict(
        body=linear((60, 72, 62)), legs=linear((52, 62, 54)), vest=linear((70, 100, 150)),
        helmet=linear((62, 88, 130)), hand=linear((30, 30, 30)), rifle=True, bulk=1.08),
    # The aliens' last-resort figure: slender, grey-green, a large head with black eyes.
    "units/alien/none/soldier": dict(body=linear((110, 160, 90)), skin=linear((110, 160, 90)),
                                     hand=linear((110, 160, 90)), boots=linear((70, 100, 60)), head=0.15,
                                     eyes=True, bulk=0.8),
    # Every armour seen on the battlefield, each holding a gun (the set an armour shows for any weapon without
    # a set of its own), coloured as on the equipment screen's doll.
    "units/skarvelan/armour.plated/none/soldier": dict(
        body=linear((58, 70, 56)), legs=linear((50, 60, 48)), vest=linear((96, 110, 90)),
        helmet=linear((84, 96, 80)), pauldrons=True, pauldron=linear((96, 110, 90)), hand=linear((30, 30, 30)),
        rifle=True, bulk=1.12),
    "units/skarvelan/armour.aurelite/none/soldier": dict(
        body=linear((92, 92, 100)), legs=linear((78, 78, 86)), vest=linear((210, 160, 40)),
        helmet=linear((200, 150, 36)), pauldrons=True, pauldron=linear((210, 160, 40)), hand=linear((40, 40, 44)),
        visor=linear((255, 200, 80)), rifle=True, bulk=1.15),
    "units/skarvelan/armour.exosuit/none/soldier": dict(
        body=linear((140, 146, 156)), legs=linear((120, 126, 136)), vest=linear((60, 64, 72)),
        helmet=linear((150, 156, 166)), pauldrons=True, pauldron=linear((60, 64, 72)), hand=linear((50, 52, 58)),
        boots=linear((40, 42, 48)), visor=linear((80, 210, 255)), rifle=True, bulk=1.25),
    # The aliens, race by race, as their encyclopedia pictures show them.
    # Korrath: massive, green-skinned, in dark plate, with glowing eyes and a crest.
    "units/alien/korrath/brute/none/soldier": dict(
        body=linear((70, 72, 80)), legs=linear((64, 90, 56)), skin=linear((78, 110, 64)), hand=linear((78, 110, 64)),
        boots=linear((40, 42, 46)), pauldrons=True, pauldron=linear((150, 156, 166)), eyes=True,
        alien_eye=linear((80, 255, 150)), crest=linear((220, 120, 20)), head=0.12, rifle=True, bulk=1.3),
    # The warlord: taller build, plate picked out in red and gold.
    "units/alien/korrath/warlord/none/soldier": dict(
        body=linear((110, 30, 24)), legs=linear((64, 90, 56)), skin=linear((78, 110, 64)), hand=linear((78, 110, 64)),
        boots=linear((40, 42, 46)), pauldrons=True, pauldron=linear((210, 160, 40)), eyes=True,
        alien_eye=linear((255, 220, 80)), crest=linear((230, 190, 60)), head=0.12, rifle=True, bulk=1.4),
    # The hound: a low, four-legged beast of the same green flesh.
    "units/alien/korrath/hound/none/soldier": dict(
        kind="beast", body=linear((70, 100, 58)), legs=linear((52, 74, 44)), skin=linear((90, 120, 70)),
        boots=linear((40, 42, 46)), alien_eye=linear((255, 200, 60)), length=0.42, width=0.17, height=0.5),
    # Velari: slender and grey with a large head and black eyes, in a dark blue suit.
    "units/alien/velari/warrior/none/soldier": dict(
        body=linear((40, 52, 110)), legs=linear((34, 44, 92)), skin=linear((150, 150, 160)),
        hand=linear((150, 150, 160)), boots=linear((30, 30, 40)), head=0.16, eyes=True, claws=True,
        claw=linear((220, 220, 230)), rifle=True, bulk=0.78),
    # The velari officer: the same build in a purple suit with a pale trim.
    "units/alien/velari/officer/none/soldier": dict(
        body=linear((90, 40, 110)), legs=linear((70, 34, 92)), skin=linear((150, 150, 160)),
        hand=linear((150, 150, 160)), boots=linear((30, 30, 40)), head=0.16, eyes=True, pauldrons=True,
        pauldron=linear((200, 200, 210)), rifle=True, bulk=0.8),
    # The mechanoid: a plated walker on four jointed legs with a glowing sensor.
    "units/alien/mechanoid/sentinel/none/soldier": dict(
        kind="beast", boxy=True, body=linear((46, 76, 56)), legs=linear((30, 34, 40)),
        boots=linear((90, 96, 104)), sensor=linear((80, 255, 150)), length=0.36, width=0.26, height=0.75),
    # The mechanoids' drone: a floating ball with a ring and one glowing eye.
    "units/alien/mechanoiddrone/drone/none/soldier": dict(
        kind="drone", body=linear((46, 76, 56)), legs=linear((110, 116, 124)), boots=linear((30, 34, 40)),
        alien_eye=linear((80, 255, 150)), radius=0.26),
    # The ravager: a hunched, clawed thing of dark red flesh.
    "units/alien/ravager/ravager/none/soldier": dict(
        body=linear((110, 40, 44)), legs=linear((90, 30, 36)), skin=linear((130, 56, 60)), hand=linear((130, 56, 60)),
        boots=linear((60, 20, 24)), head=0.13, eyes=True, alien_eye=linear((255, 230, 90)), claws=True,
        claw=linear((230, 220, 200)), bulk=1.1),
    # A civilian in a shirt and jeans.
    "units/civilian/none/soldier": dict(body=linear((180, 150, 110)), legs=linear((50, 70, 110)),
                                        hair=linear((70, 45, 25)), boots=linear((60, 40, 25))),
    # Friendly troops in blue-grey with helmets and rifles.
    "units/friendlyaitroops/none/soldier": dict(body=linear((90, 110, 130)), legs=linear((70, 86, 100)),
                                                helmet=linear((70, 86, 100)), rifle=True),
}


def render_set(assets, set_name, look):
    tiles.scene_reset()
    scene = bpy.context.scene
    scene.cycles.samples = 32
    # A soft light from the camera's side, so the figures' shaded sides still read at this size.
    art.fill_light(45, 30, energy=1.0)
    columns, rows = len(SUFFIXES) * FRAMES, len(ACTIONS)
    width, height = columns * FRAME_W, rows * FRAME_H
    # The camera looks at the origin; a frame's feet are the point it shows at that frame's pixel.
    art.battle_iso(max(width, height) / tiles.S, (0, 0, 0))
    cam = scene.camera
    right = cam.rotation_euler.to_matrix() @ Vector((1, 0, 0))
    up = cam.rotation_euler.to_matrix() @ Vector((0, 1, 0))
    sheet = Sheet()
    for row, action in enumerate(ACTIONS):
        for facing, angle in enumerate(FACING_ANGLES):
            a = R(angle)
            # The map vector (cos a, -sin a) in Blender's axes (x is the map's y, y the map's x).
            heading = math.atan2(math.cos(a), -math.sin(a))
            for frame in range(FRAMES):
                column = facing * FRAMES + frame
                px, py = column * FRAME_W + FRAME_W / 2, row * FRAME_H + FEET_Y
                feet = right * (px - width / 2) / tiles.S + up * (height / 2 - py) / tiles.S
                sheet.matrix = Matrix.Translation(feet) @ Matrix.Rotation(heading, 4, "Z") @ \
                    Matrix.Scale(SCALE, 4)
                p = pose(action, frame)
                if p.fall:
                    # Every figure falls away from the camera, whatever its facing: a body lying across the
                    # screen would not fit the 32 pixels of a frame, nor one lying toward the viewer the two
                    # pixels below its feet.
                    p.fall_to = tuple(Matrix.Rotation(-heading, 3, "Z") @ Vector((-1, 1, 0)).normalized())
                figure(sheet, look, p)
    sheet.build(materials(look))
    path = os.path.join(assets, set_name, os.path.basename(set_name) + ".png")
    art.render(path, width, height)
    art.tidy(path)
    return path


def main():
    assets = art.assets_folder()
    only = os.environ.get("ART_ONLY", "")
    count = 0
    for set_name, look in LOOKS.items():
        if not only or only in set_name:
            render_set(os.environ.get("ART_PREVIEW") or assets, set_name, look)
            count += 1
    art.report("unit sprite sheets", count)


if __name__ == "__main__":
    main()
