"""Renders the farm tileset's pictures and the craft tiles (run inside Blender, see tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-farm-tiles/render_farm_tiles.py -- [assets folder]

Every picture is seen through the battle's projection: floor diamonds of 72 x 36 pixels, walls one level
(100 pixels, the renderer's levelOffsetY in assets/tilerenderer.xml) high, so a loft floor or a roof laid on the
level above rests on their tops; the tile anchor (the bottom corner of the floor diamond) at the middle of the
bottom row, so the tile definitions keep their pivots (36, picture height). One map tile is one unit square
here; one level is as high as 100 pixels of the projection make it. Bricks, doors and windows keep the sizes
they have beside a soldier (37 pixels tall), so a wall shows more courses rather than bigger bricks.

Map axes: the map's x runs along Blender's y and the map's y along Blender's x, which puts the map's (0, 1) corner,
the tile's bottom corner on screen, nearest the battle camera (tools/blender-art/art_scene.py, battle_iso).

Floors must join their neighbours without a seam. So each floor's models are laid on a 3 x 3 block of identical
tiles and only the middle tile's diamond is kept (the pixels whose centres lie inside it, the same partition the
engine's tiles make): what shows at one edge is exactly what the neighbour shows at its own, shadows included.

Farm pictures are written into the existing atlas page at the places "atlas.txt" lists (so no table changes), the
hay bale as its loose picture; the craft pictures are loose pictures in tiles/craft.
"""
import math
import os
import random
import sys
import tempfile
import time

import bpy
from mathutils import Vector

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blender-art"))
import art_scene as art  # noqa: E402

R = math.radians
TILE_W, TILE_H, LEVEL_PX = 72, 36, 100
S = (TILE_W / 2) / math.cos(R(45))  # pixels per unit along the screen, for a unit tile side
LV = LEVEL_PX / (math.cos(R(30)) * S)  # one level in units
COURSE = 40 / (math.cos(R(30)) * S) / 11  # one brick course in units: eleven to 40 pixels, a little over a man
DOOR_PX = 48  # the height of a door opening, in pixels
WALL_PICTURE_H = TILE_H + LEVEL_PX  # a wall's picture: its floor diamond and one level above it
CARRACK_HULL_PX = 40  # the dropship's side, lower than a level (see carrack_hull)
FIELD_WALL_PX = 40  # the wall between fields, as low
WALL = 0.12  # wall thickness, as a share of the tile
SAMPLES = 40


def zpx(pixels):
    """A height given in pixels of the projection, in units."""
    return pixels / (math.cos(R(30)) * S)


# ---------------------------------------------------------------------------------------------------------------
# Scene

def scene_reset():
    scene = art.reset(samples=SAMPLES)
    scene.render.threads = int(os.environ.get("ART_THREADS", "2"))
    scene.cycles.filter_width = 1.0
    # The battle's own sun: high, from the right of the camera, so the front-right faces are the lit ones and
    # shadows fall back, away from the viewer, where the neighbouring tiles hide their cut.
    for obj in list(scene.objects):
        if obj.type == "LIGHT":
            bpy.data.objects.remove(obj, do_unlink=True)
    sun = bpy.data.lights.new("sun", "SUN")
    sun.energy = 3.0
    sun.angle = R(6)
    obj = bpy.data.objects.new("sun", sun)
    towards = Vector((0.62, -0.12, 0.78)).normalized()
    obj.rotation_euler = (-towards).to_track_quat("-Z", "Y").to_euler()
    scene.collection.objects.link(obj)
    scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.7
    return scene


def camera(width, height):
    """The battle camera framing a width x height picture whose bottom middle is the tile's bottom corner."""
    anchor = Vector((1.0, 0.0, 0.0))
    up = Vector((-math.sin(R(30)) * math.sin(R(45)), math.sin(R(30)) * math.cos(R(45)), math.cos(R(30))))
    target = anchor + up * (height / 2 / S)
    art.battle_iso(max(width, height) / S, tuple(target))


def mbox(x0, x1, y0, y1, z0, z1, mat, bevel=0.0):
    """A box over the map area [x0, x1] x [y0, y1] (tile units) from z0 to z1 (units)."""
    return art.box(((y0 + y1) / 2, (x0 + x1) / 2, (z0 + z1) / 2), (y1 - y0, x1 - x0, z1 - z0), mat, bevel=bevel)


def mcyl(x, y, z0, z1, radius, mat, vertices=32, bevel=0.0):
    return art.cylinder((y, x, (z0 + z1) / 2), radius, z1 - z0, mat, vertices=vertices, bevel=bevel)


def shadow_catcher(x0=0.0, x1=1.0, y0=0.0, y1=1.0):
    """The tile's own floor, drawn only where a shadow falls on it, to set props on the ground."""
    obj = mbox(x0, x1, y0, y1, -0.01, 0.0, None)
    obj.is_shadow_catcher = True
    return obj


# ---------------------------------------------------------------------------------------------------------------
# Materials

def _nodes(name):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    return mat, mat.node_tree.nodes, mat.node_tree.links, mat.node_tree.nodes["Principled BSDF"]


def _position(nodes, links, scale=(1, 1, 1)):
    geo = nodes.new("ShaderNodeNewGeometry")
    mapping = nodes.new("ShaderNodeMapping")
    mapping.inputs["Scale"].default_value = scale
    links.new(geo.outputs["Position"], mapping.inputs["Vector"])
    return mapping.outputs["Vector"]


def _ramp(nodes, links, fac, colours):
    ramp = nodes.new("ShaderNodeValToRGB")
    elements = ramp.color_ramp.elements
    for i, (pos, colour) in enumerate(colours):
        element = elements[i] if i < 2 else elements.new(pos)
        element.position = pos
        element.color = (*colour, 1)
    links.new(fac, ramp.inputs["Fac"])
    return ramp.outputs["Color"]


def _bump(nodes, links, bsdf, height, strength):
    bump = nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = strength
    bump.inputs["Distance"].default_value = 0.02
    links.new(height, bump.inputs["Height"])
    links.new(bump.outputs["Normal"], bsdf.inputs["Normal"])


def brick(along, colours=((0.36, 0.10, 0.05), (0.26, 0.08, 0.04)), mortar=(0.42, 0.40, 0.36)):
    """Bricks laid along the unit axis "x" or "y" of Blender, five to a tile and a whole number of courses to a
    level (so a row of wall tiles shows one bond and a wall and the one on the level above it join)."""
    mat, nodes, links, bsdf = _nodes("brick_" + along)
    geo = nodes.new("ShaderNodeNewGeometry")
    split = nodes.new("ShaderNodeSeparateXYZ")
    links.new(geo.outputs["Position"], split.inputs["Vector"])
    join = nodes.new("ShaderNodeCombineXYZ")
    links.new(split.outputs["X" if along == "x" else "Y"], join.inputs["X"])
    links.new(split.outputs["Z"], join.inputs["Y"])
    tex = nodes.new("ShaderNodeTexBrick")
    tex.inputs["Scale"].default_value = 1.0
    tex.inputs["Brick Width"].default_value = 0.2
    tex.inputs["Row Height"].default_value = LV / round(LV / COURSE)
    tex.inputs["Mortar Size"].default_value = 0.012
    tex.inputs["Bias"].default_value = 0.0
    tex.inputs["Color1"].default_value = (*colours[0], 1)
    tex.inputs["Color2"].default_value = (*colours[1], 1)
    tex.inputs["Mortar"].default_value = (*mortar, 1)
    links.new(join.outputs["Vector"], tex.inputs["Vector"])
    links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.9
    invert = nodes.new("ShaderNodeMath")
    invert.operation = "SUBTRACT"
    invert.inputs[0].default_value = 1.0
    links.new(tex.outputs["Fac"], invert.inputs[1])
    _bump(nodes, links, bsdf, invert.outputs["Value"], 0.6)
    return mat


def wood(grain, tint=(0.30, 0.17, 0.08), dark=0.55, name="wood"):
    """Planed wood whose grain runs along Blender's "x", "y" or "z"."""
    mat, nodes, links, bsdf = _nodes(name)
    stretch = {"x": (1.5, 30, 30), "y": (30, 1.5, 30), "z": (30, 30, 1.5)}[grain]
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = 1.0
    noise.inputs["Detail"].default_value = 6.0
    noise.inputs["Distortion"].default_value = 0.6
    links.new(_position(nodes, links, stretch), noise.inputs["Vector"])
    lo = tuple(c * dark for c in tint)
    colour = _ramp(nodes, links, noise.outputs["Fac"], [(0.3, lo), (0.7, tint)])
    links.new(colour, bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.75
    _bump(nodes, links, bsdf, noise.outputs["Fac"], 0.25)
    return mat


def straw(along):
    """Pressed straw: streaks along Blender's "x" or "y", pale gold to dusty brown."""
    mat, nodes, links, bsdf = _nodes("straw")
    stretch = (2, 60, 60) if along == "x" else (60, 2, 60)
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = 1.0
    noise.inputs["Detail"].default_value = 8.0
    noise.inputs["Roughness"].default_value = 0.7
    links.new(_position(nodes, links, stretch), noise.inputs["Vector"])
    colour = _ramp(nodes, links, noise.outputs["Fac"],
                   [(0.25, (0.22, 0.14, 0.04)), (0.5, (0.55, 0.40, 0.12)), (0.75, (0.78, 0.62, 0.25))])
    links.new(colour, bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.9
    _bump(nodes, links, bsdf, noise.outputs["Fac"], 0.8)
    return mat


def painted_metal(colour, name):
    mat, nodes, links, bsdf = _nodes(name)
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = 9.0
    noise.inputs["Detail"].default_value = 4.0
    links.new(_position(nodes, links), noise.inputs["Vector"])
    worn = tuple(c * 0.6 for c in colour)
    links.new(_ramp(nodes, links, noise.outputs["Fac"], [(0.35, worn), (0.6, colour)]), bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.55
    bsdf.inputs["Metallic"].default_value = 0.1
    return mat


def vertex_colour_material(name, roughness=0.85):
    mat, nodes, links, bsdf = _nodes(name)
    attr = nodes.new("ShaderNodeAttribute")
    attr.attribute_name = "col"
    links.new(attr.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = roughness
    return mat


class Mesh:
    """Many small faces with their own colours as one object (grass blades, pebbles)."""

    def __init__(self):
        self.verts, self.faces, self.colours = [], [], []

    def face(self, points, colour):
        base = len(self.verts)
        self.verts.extend(points)
        self.faces.append(tuple(range(base, base + len(points))))
        self.colours.append(colour)

    def build(self, name, roughness=0.85):
        mesh = bpy.data.meshes.new(name)
        mesh.from_pydata(self.verts, [], self.faces)
        layer = mesh.color_attributes.new("col", "FLOAT_COLOR", "CORNER")
        for poly, colour in zip(mesh.polygons, self.colours):
            for loop in poly.loop_indices:
                layer.data[loop].color = (*colour, 1.0)
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        obj.data.materials.append(vertex_colour_material(name, roughness))
        return obj


def blade(mesh, x, y, height, width, lean, angle, colour):
    """A grass blade standing at map (x, y): a thin triangle leaning toward angle."""
    dx, dy = math.cos(angle), math.sin(angle)
    px, py = -dy * width / 2, dx * width / 2
    tip = (y + dy * lean, x + dx * lean, height)
    mesh.face([(y - py, x - px, 0.0), (y + py, x + px, 0.0), tip], colour)


def jitter(rng, colour, amount):
    k = 1 + (rng.random() - 0.5) * 2 * amount
    return tuple(max(0.0, min(1.0, c * k * (1 + (rng.random() - 0.5) * amount * 0.5))) for c in colour)


# ---------------------------------------------------------------------------------------------------------------
# Floors (laid on 3 x 3 tiles, see the head of the file)

OFFSETS = [(ox, oy) for ox in (-1, 0, 1) for oy in (-1, 0, 1)]


def ground(colour, roughness=0.95):
    mbox(-1, 2, -1, 2, -0.05, 0.0, art.material("ground", colour, roughness=roughness))


def grass_floor():
    ground((0.10, 0.16, 0.04))
    rng = random.Random(11)
    blades = []
    for _ in range(900):
        green = rng.choice([(0.15, 0.33, 0.055), (0.19, 0.39, 0.065), (0.25, 0.40, 0.08), (0.31, 0.38, 0.11)])
        blades.append((rng.random(), rng.random(), zpx(2 + rng.random() * 3.5), 0.02 + rng.random() * 0.015,
                       0.03 * rng.random(), rng.random() * 6.283, jitter(rng, green, 0.25)))
    patches = [(rng.random(), rng.random(), 0.05 + 0.08 * rng.random(), rng.random()) for _ in range(9)]
    mesh = Mesh()
    for ox, oy in OFFSETS:
        for x, y, h, w, lean, angle, colour in blades:
            blade(mesh, x + ox, y + oy, h, w, lean, angle, colour)
        for x, y, r, tone in patches:
            # Worn patches of earth and clover between the blades.
            colour = (0.20, 0.15, 0.08) if tone < 0.4 else (0.16, 0.30, 0.08)
            points = [(y + oy + r * math.sin(a) * 0.7, x + ox + r * math.cos(a), 0.001)
                      for a in [k * 2 * math.pi / 8 for k in range(8)]]
            mesh.face(points, colour)
    mesh.build("grass")


def dirt_floor():
    ground((0.16, 0.10, 0.055))
    rng = random.Random(23)
    stones, clods = [], []
    for _ in range(25):
        stones.append((rng.random(), rng.random(), 0.008 + 0.012 * rng.random(),
                       jitter(rng, (0.22, 0.20, 0.17), 0.3)))
    for _ in range(70):
        clods.append((rng.random(), rng.random(), 0.03 + 0.07 * rng.random(), rng.random(),
                      jitter(rng, rng.choice([(0.19, 0.12, 0.065), (0.13, 0.085, 0.045), (0.17, 0.13, 0.08)]), 0.2)))
    mesh = Mesh()
    for ox, oy in OFFSETS:
        for x, y, r, tone, colour in clods:
            points = [(y + oy + r * math.sin(a) * (0.6 + 0.4 * tone), x + ox + r * math.cos(a), 0.002 + 0.004 * tone)
                      for a in [k * 2 * math.pi / 7 for k in range(7)]]
            mesh.face(points, colour)
        for x, y, r, colour in stones:
            # A pebble: a low pyramid, lit on one side.
            cx, cy = x + ox, y + oy
            top = (cy, cx, r * 0.8)
            ring = [(cy + r * math.sin(a), cx + r * math.cos(a), 0.003)
                    for a in [k * 2 * math.pi / 5 for k in range(5)]]
            for k in range(5):
                mesh.face([ring[k], ring[(k + 1) % 5], top], colour)
    mesh.build("dirt", roughness=0.95)


def wood_floor():
    planks = 6
    rng = random.Random(5)
    tints = [jitter(rng, (0.30, 0.17, 0.08), 0.18) for _ in range(planks)]
    for ox, oy in OFFSETS:
        for i in range(planks):
            x0 = ox + i / planks
            mbox(x0 + 0.006, x0 + 1 / planks - 0.006, oy, oy + 1, -0.03, 0.0,
                 wood("x", tints[i], name="plank%d" % i), bevel=0.006)
            for y in (0.08, 0.92):
                mcyl(x0 + 0.5 / planks, oy + y, 0.0, 0.002, 0.008, "steel_dark", vertices=8)
    mbox(-1, 2, -1, 2, -0.06, -0.03, art.material("gap", (0.02, 0.015, 0.01)))


# ---------------------------------------------------------------------------------------------------------------
# Walls, doors and windows

def wall_box(side, z0, z1, mat, u0=0.0, u1=1.0, thick=WALL):
    """A slab along one side of the tile (0 the largest-y side, 1 x = 0, 2 y = 0, 3 the largest x), covering the
    share [u0, u1] of that side."""
    if side == 0:
        return mbox(u0, u1, 1 - thick, 1, z0, z1, mat)
    if side == 1:
        return mbox(0, thick, u0, u1, z0, z1, mat)
    if side == 2:
        return mbox(u0, u1, 0, thick, z0, z1, mat)
    return mbox(1 - thick, 1, u0, u1, z0, z1, mat)


def brick_for(side):
    # Sides 0 and 2 run along the map's x, which is Blender's y.
    return brick("y" if side in (0, 2) else "x")


def coping(side, u0=0.0, u1=1.0, top=None):
    cap = art.material("coping", (0.16, 0.15, 0.14), roughness=0.85)
    top = LV if top is None else top
    if side == 0:
        return mbox(u0, u1, 1 - WALL - 0.01, 1, top - 0.035, top, cap)
    if side == 1:
        return mbox(0, WALL + 0.01, u0, u1, top - 0.035, top, cap)
    if side == 2:
        return mbox(u0, u1, 0, WALL + 0.01, top - 0.035, top, cap)
    return mbox(1 - WALL - 0.01, 1, u0, u1, top - 0.035, top, cap)


def wall(side, top=None):
    """A brick wall one level high, or `top` units high (the low field wall)."""
    top = LV if top is None else top
    wall_box(side, 0, top - 0.035, brick_for(side))
    coping(side, top=top)


def window():
    bricks = brick_for(0)
    frame = art.material("frame", (0.55, 0.52, 0.45), roughness=0.6)
    glass = art.material("pane", (0.02, 0.05, 0.07), roughness=0.05, metallic=0.0)
    sill, top = zpx(24), zpx(46)
    wall_box(0, 0, sill, bricks)
    wall_box(0, top, LV - 0.035, bricks)
    wall_box(0, sill, top, bricks, 0.0, 0.2)
    wall_box(0, sill, top, bricks, 0.8, 1.0)
    coping(0)
    mbox(0.17, 0.83, 1 - WALL - 0.04, 1, sill - 0.03, sill, art.material("coping", (0.16, 0.15, 0.14), roughness=0.85))
    # Frame, cross bars and panes, set back in the opening.
    mbox(0.2, 0.8, 1 - WALL * 0.6, 1 - WALL * 0.4, sill, top, glass)
    mbox(0.2, 0.8, 1 - WALL * 0.7, 1 - WALL * 0.3, sill, sill + 0.03, frame)
    mbox(0.2, 0.8, 1 - WALL * 0.7, 1 - WALL * 0.3, top - 0.03, top, frame)
    for u in (0.2, 0.485, 0.77):
        mbox(u, u + 0.03, 1 - WALL * 0.7, 1 - WALL * 0.3, sill, top, frame)
    mbox(0.2, 0.8, 1 - WALL * 0.7, 1 - WALL * 0.3, (sill + top) / 2 - 0.012, (sill + top) / 2 + 0.012, frame)


def door_leaf(x0, x1, y0, y1, height):
    """A barn door of vertical boards with a Z brace, in the map box given (thin in x or in y)."""
    along_y = (y1 - y0) > (x1 - x0)
    width = (y1 - y0) if along_y else (x1 - x0)
    boards = 5
    rng = random.Random(9)
    for i in range(boards):
        u0, u1 = i / boards * width + 0.003, (i + 1) / boards * width - 0.003
        tint = jitter(rng, (0.26, 0.12, 0.05), 0.15)
        if along_y:
            mbox(x0, x1, y0 + u0, y0 + u1, 0, height, wood("z", tint, name="board%d" % i))
        else:
            mbox(x0 + u0, x0 + u1, y0, y1, 0, height, wood("z", tint, name="board%d" % i))
    brace = wood("y" if along_y else "x", (0.20, 0.09, 0.04), name="brace")
    iron = art.material("steel_dark")
    for z in (0.15 * height, 0.85 * height):
        if along_y:
            mbox(x0 + (x1 - x0), x1 + 0.02, y0 + 0.02, y1 - 0.02, z - 0.035, z + 0.035, brace)
            mbox(x1 + 0.02, x1 + 0.028, y0, y0 + 0.15, z - 0.015, z + 0.015, iron)
        else:
            mbox(x0 + 0.02, x1 - 0.02, y1, y1 + 0.02, z - 0.035, z + 0.035, brace)
            mbox(x0, x0 + 0.15, y1 + 0.02, y1 + 0.028, z - 0.015, z + 0.015, iron)
    # The diagonal brace between the two rails.
    length = math.hypot(width - 0.06, 0.7 * height)
    tilt = math.atan2(0.7 * height, width - 0.06)
    if along_y:
        art.box((x1 + 0.01, (y0 + y1) / 2, height / 2), (0.02, length, 0.06), brace, rotation=(tilt, 0, 0))
    else:
        art.box(((y0 + y1) / 2 + 0.01 + (y1 - y0) / 2, (x0 + x1) / 2, height / 2), (0.02, length, 0.06), brace,
                rotation=(-tilt, 0, 0))


def door_frame():
    """Brick jambs and a lintel round the door opening in the x = 0 wall."""
    bricks = brick_for(1)
    wall_box(1, 0, LV - 0.035, bricks, 0.0, 0.13)
    wall_box(1, 0, LV - 0.035, bricks, 0.87, 1.0)
    lintel = wood("y", (0.16, 0.08, 0.035), name="lintel")
    wall_box(1, zpx(DOOR_PX), zpx(DOOR_PX + 6), lintel, 0.1, 0.9)
    wall_box(1, zpx(DOOR_PX + 6), LV - 0.035, bricks, 0.1, 0.9)
    coping(1)


def door_closed():
    door_frame()
    door_leaf(0.02, 0.02 + 0.06, 0.14, 0.86, zpx(DOOR_PX))


def door_open():
    door_frame()
    # Swung into the tile about its hinge at the opening's far end.
    door_leaf(0.02, 0.68, 0.80, 0.86, zpx(DOOR_PX))


# ---------------------------------------------------------------------------------------------------------------
# Props

def crate():
    shadow_catcher()
    h = zpx(24)
    board = wood("y", (0.42, 0.26, 0.11), name="crate_board")
    frame = wood("x", (0.28, 0.16, 0.06), name="crate_frame")
    mbox(0.23, 0.77, 0.23, 0.77, 0.0, h - 0.02, board, bevel=0.005)
    e = 0.05
    for x0, x1, y0, y1 in [(0.2, 0.2 + e, 0.2, 0.8), (0.8 - e, 0.8, 0.2, 0.8), (0.2, 0.8, 0.2, 0.2 + e),
                           (0.2, 0.8, 0.8 - e, 0.8)]:
        mbox(x0, x1, y0, y1, h - e, h, frame, bevel=0.006)
        mbox(x0, x1, y0, y1, 0, e, frame, bevel=0.006)
    for x, y in [(0.2, 0.2), (0.2, 0.8 - e), (0.8 - e, 0.2), (0.8 - e, 0.8 - e)]:
        mbox(x, x + e, y, y + e, 0, h, frame, bevel=0.006)
    # Diagonal braces on the two faces the camera sees.
    span = math.hypot(0.6 - 2 * e, h - 2 * e)
    tilt = math.atan2(h - 2 * e, 0.6 - 2 * e)
    art.box((0.8, 0.5, h / 2), (0.02, span, 0.05), frame, rotation=(tilt, 0, 0))
    art.box((0.5, 0.2, h / 2), (span, 0.02, 0.05), frame, rotation=(0, tilt, 0))
    mbox(0.35, 0.65, 0.79, 0.81, h * 0.55, h * 0.75, art.material("stencil", (0.05, 0.04, 0.03)))


def barrel(body, band):
    shadow_catcher()
    h, r = zpx(24), 12 / S
    mcyl(0.5, 0.5, 0.0, h, r, body, vertices=40, bevel=0.01)
    for z in (0.22 * h, 0.78 * h):
        art.torus((0.5, 0.5, z), r, 0.012, body)
    if band is not None:
        mcyl(0.5, 0.5, 0.42 * h, 0.58 * h, r + 0.004, band, vertices=40)
    mcyl(0.5, 0.5, h, h + 0.006, r * 0.9, art.material("lid", (0.06, 0.06, 0.06), roughness=0.5, metallic=0.6))
    mcyl(0.45, 0.6, h, h + 0.02, 0.035, art.material("steel"), vertices=12)


def tallgrass():
    rng = random.Random(31)
    mesh = Mesh()
    # Clumps of tall, sun-bleached blades, so the patch stands out from the mown grass under it.
    clumps = [(0.15 + 0.7 * rng.random(), 0.15 + 0.7 * rng.random()) for _ in range(9)]
    for _ in range(420):
        cx, cy = rng.choice(clumps)
        x = min(0.95, max(0.05, cx + rng.gauss(0, 0.1)))
        y = min(0.95, max(0.05, cy + rng.gauss(0, 0.1)))
        colour = jitter(rng, rng.choice([(0.22, 0.40, 0.06), (0.40, 0.45, 0.12), (0.55, 0.48, 0.18)]), 0.2)
        blade(mesh, x, y, zpx(5 + rng.random() * 7), 0.03, 0.04 + 0.08 * rng.random(), rng.random() * 6.283,
              colour)
    for _ in range(14):
        # Seed heads on a few stalks.
        x, y = 0.15 + 0.7 * rng.random(), 0.15 + 0.7 * rng.random()
        h = zpx(8 + rng.random() * 3)
        blade(mesh, x, y, h, 0.012, 0.0, 0.0, (0.25, 0.28, 0.08))
        mesh.face([(y - 0.01, x, h), (y + 0.01, x, h), (y, x, h + zpx(2.5))], (0.55, 0.45, 0.18))
    mesh.build("tallgrass")


def lamp():
    shadow_catcher()
    post = painted_metal((0.05, 0.07, 0.06), "post")
    mcyl(0.5, 0.5, 0.0, 0.04, 0.07, art.material("concrete"), vertices=16)
    mcyl(0.5, 0.5, 0.0, zpx(40), 0.022, post, vertices=16)
    # A short arm toward the front, the shade and the glowing bulb under it.
    mbox(0.47, 0.53, 0.5, 0.66, zpx(40) - 0.02, zpx(40), post)
    shade = art.cylinder((0.66, 0.5, zpx(42)), 0.09, zpx(6), post, vertices=24, radius2=0.03)
    del shade
    art.sphere((0.66, 0.5, zpx(39.5)), 0.04, art.material("bulb", (1.0, 0.85, 0.45), emission=6.0))


def stairs():
    steps = 8
    tread = wood("x", (0.34, 0.20, 0.09), name="tread")
    riser = wood("y", (0.22, 0.12, 0.05), name="riser")
    for i in range(steps):
        # Step i spans the map's y from i/steps; the highest at y = 0, where the loft begins.
        y0, y1 = i / steps, (i + 1) / steps
        top = LV * (steps - i) / steps
        mbox(0.1, 0.9, y0, y1, 0, top - 0.03, riser)
        mbox(0.1, 0.9, y0, y1 + 0.02, top - 0.03, top, tread, bevel=0.005)
    stringer = wood("z", (0.16, 0.08, 0.035), name="stringer")
    for x0 in (0.04, 0.9):
        for i in range(steps):
            mbox(x0, x0 + 0.06, i / steps, (i + 1) / steps, 0, LV * (steps - i) / steps + 0.02, stringer)


def haybale():
    shadow_catcher()
    h = zpx(20)
    mbox(0.15, 0.85, 0.25, 0.75, 0.0, h, straw("y"), bevel=0.03)
    twine = art.material("twine", (0.05, 0.03, 0.015), roughness=0.9)
    for x in (0.36, 0.64):
        mbox(x - 0.01, x + 0.01, 0.245, 0.755, -0.002, h + 0.003, twine)
    rng = random.Random(3)
    mesh = Mesh()
    for _ in range(30):
        # Loose straws on the ground round the bale.
        x, y = 0.1 + 0.8 * rng.random(), 0.15 + 0.7 * rng.random()
        a = rng.random() * 6.283
        mesh.face([(y, x, 0.002), (y + 0.01, x, 0.002), (y + 0.01 + 0.08 * math.sin(a), x + 0.08 * math.cos(a), 0.002),
                   (y + 0.08 * math.sin(a), x + 0.08 * math.cos(a), 0.002)], jitter(rng, (0.6, 0.45, 0.15), 0.2))
    mesh.build("loose_straw")


# ---------------------------------------------------------------------------------------------------------------
# Craft tiles

def panels(nodes, links, along, width, height):
    """A brick texture laid on the plane of Blender's `along` axis ("x" or "y") and z, or on the floor ("floor")."""
    geo = nodes.new("ShaderNodeNewGeometry")
    split = nodes.new("ShaderNodeSeparateXYZ")
    links.new(geo.outputs["Position"], split.inputs["Vector"])
    join = nodes.new("ShaderNodeCombineXYZ")
    if along == "floor":
        links.new(split.outputs["Y"], join.inputs["X"])
        links.new(split.outputs["X"], join.inputs["Y"])
    else:
        links.new(split.outputs["X" if along == "x" else "Y"], join.inputs["X"])
        links.new(split.outputs["Z"], join.inputs["Y"])
    tex = nodes.new("ShaderNodeTexBrick")
    tex.inputs["Scale"].default_value = 1.0
    tex.inputs["Brick Width"].default_value = width
    tex.inputs["Row Height"].default_value = height
    tex.inputs["Mortar Size"].default_value = 0.008
    tex.inputs["Mortar Smooth"].default_value = 0.3
    links.new(join.outputs["Vector"], tex.inputs["Vector"])
    return tex


def alien_plate(name, along="floor"):
    """The alien craft's plating: dark green-grey metal panels joined by faintly glowing seams."""
    mat, nodes, links, bsdf = _nodes(name)
    tex = panels(nodes, links, along, 0.5, LV / 7 if along != "floor" else 0.25)
    tex.inputs["Color1"].default_value = (0.07, 0.12, 0.10, 1)
    tex.inputs["Color2"].default_value = (0.055, 0.10, 0.085, 1)
    tex.inputs["Mortar"].default_value = (0.02, 0.03, 0.03, 1)
    links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    glow = nodes.new("ShaderNodeMixRGB")
    glow.inputs["Color1"].default_value = (0, 0, 0, 1)
    glow.inputs["Color2"].default_value = (0.05, 0.6, 0.3, 1)
    links.new(tex.outputs["Fac"], glow.inputs["Fac"])
    links.new(glow.outputs["Color"], bsdf.inputs["Emission"])
    bsdf.inputs["Emission Strength"].default_value = 0.6
    bsdf.inputs["Roughness"].default_value = 0.35
    bsdf.inputs["Metallic"].default_value = 0.6
    invert = nodes.new("ShaderNodeMath")
    invert.operation = "SUBTRACT"
    invert.inputs[0].default_value = 1.0
    links.new(tex.outputs["Fac"], invert.inputs[1])
    _bump(nodes, links, bsdf, invert.outputs["Value"], 0.4)
    return mat


def alien_floor():
    mat = alien_plate("alien_deck")
    for ox, oy in OFFSETS:
        mbox(ox, ox + 1, oy, oy + 1, -0.04, 0.0, mat)


def alien_roof():
    mat = alien_plate("alien_roof")
    for ox, oy in OFFSETS:
        mbox(ox, ox + 1, oy, oy + 1, -0.04, 0.0, mat)
        mbox(ox + 0.3, ox + 0.7, oy + 0.3, oy + 0.7, 0.0, 0.012, art.material("steel_dark"), bevel=0.01)


def alien_hull(side):
    wall_box(side, 0, LV, alien_plate("alien_hull", "y" if side in (0, 2) else "x"))
    ribs = art.material("steel_dark")
    wall_box(side, 0, LV, ribs, 0.0, 0.05, thick=WALL + 0.02)
    wall_box(side, LV * 0.75, LV * 0.77, art.material("alien_glow", emission=1.0), 0.05, 1.0, thick=WALL + 0.01)
    wall_box(side, LV - 0.03, LV, ribs, 0.0, 1.0, thick=WALL + 0.005)


def alien_door(open_):
    """The hatch in the hull's x = 0 side: an opening a little taller than a soldier, hull above it."""
    hull = alien_plate("alien_hull", "x")
    door = art.material("alien_door", (0.05, 0.35, 0.32), roughness=0.3, metallic=0.6)
    glow = art.material("alien_glow", emission=1.5)
    hatch = zpx(56)
    wall_box(1, hatch, LV, hull, 0.1, 0.9)
    wall_box(1, hatch, hatch + 0.02, glow, 0.1, 0.9, thick=WALL + 0.01)
    wall_box(1, LV - 0.03, LV, art.material("steel_dark"), 0.0, 1.0, thick=WALL + 0.005)
    if open_:
        wall_box(1, 0, LV, door, 0.0, 0.12)
        wall_box(1, 0, LV, door, 0.88, 1.0)
        wall_box(1, 0, 0.01, glow, 0.12, 0.88, thick=WALL * 0.5)
    else:
        wall_box(1, 0, hatch, door, 0.1, 0.9)
        wall_box(1, 0, hatch, glow, 0.495, 0.505, thick=WALL + 0.01)
        wall_box(1, 0, LV, hull, 0.0, 0.1)
        wall_box(1, 0, LV, hull, 0.9, 1.0)


def carrack_plate(name, along):
    """The dropship's painted grey panels."""
    mat, nodes, links, bsdf = _nodes(name)
    tex = panels(nodes, links, along, 0.5, 0.25)
    tex.inputs["Color1"].default_value = (0.20, 0.22, 0.24, 1)
    tex.inputs["Color2"].default_value = (0.17, 0.19, 0.21, 1)
    tex.inputs["Mortar"].default_value = (0.04, 0.04, 0.05, 1)
    links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Metallic"].default_value = 0.4
    bsdf.inputs["Roughness"].default_value = 0.5
    return mat


def carrack_deck():
    mat = carrack_plate("deck", "floor")
    stripe = art.material("stripe", (0.75, 0.45, 0.02), roughness=0.6)
    for ox, oy in OFFSETS:
        mbox(ox, ox + 1, oy, oy + 1, -0.04, 0.0, mat)
        mbox(ox, ox + 1, oy + 0.96, oy + 1.0, 0.0, 0.002, stripe)
        for x in (0.15, 0.85):
            mcyl(ox + x, oy + 0.25, 0.0, 0.004, 0.02, "steel", vertices=8)
            mcyl(ox + x, oy + 0.75, 0.0, 0.004, 0.02, "steel", vertices=8)


def carrack_hull(side):
    """The dropship's side. Nothing lies on a level above it, so it stands only as high as the walls did before
    they grew to a level: a soldier on the deck behind it still shows over it."""
    height = zpx(CARRACK_HULL_PX)
    wall_box(side, 0, height, carrack_plate("carrack", "y" if side in (0, 2) else "x"))
    wall_box(side, height * 0.1, height * 0.16, art.material("stripe", (0.75, 0.45, 0.02), roughness=0.6), 0, 1,
             thick=WALL + 0.01)
    wall_box(side, height - 0.04, height, art.material("steel_dark"), 0, 1, thick=WALL + 0.01)


def scorched_ground():
    ground((0.035, 0.03, 0.025))
    rng = random.Random(41)
    bits = [(rng.random(), rng.random(), 0.02 + 0.08 * rng.random(), rng.random()) for _ in range(60)]
    mesh = Mesh()
    for ox, oy in OFFSETS:
        for x, y, r, tone in bits:
            colour = ((0.055, 0.045, 0.035) if tone < 0.5 else
                      (0.015, 0.015, 0.015) if tone < 0.85 else (0.08, 0.065, 0.045))
            points = [(y + oy + r * math.sin(a) * 0.7, x + ox + r * math.cos(a), 0.001 + 0.001 * tone)
                      for a in [k * 2 * math.pi / 6 for k in range(6)]]
            mesh.face(points, colour)
    mesh.build("scorch", roughness=0.95)


# ---------------------------------------------------------------------------------------------------------------
# Ground variants, roofs, fences, trees and crops

def grass_variant(seed, greens, patches, flowers):
    """Grass like grass_floor (the same earth under it, so the variants sit beside it without a seam in tone)
    with its own blades, worn patches and flowers."""
    ground((0.10, 0.16, 0.04))
    rng = random.Random(seed)
    blades = []
    for _ in range(900):
        blades.append((rng.random(), rng.random(), zpx(2 + rng.random() * 3.5), 0.02 + rng.random() * 0.015,
                       0.03 * rng.random(), rng.random() * 6.283, jitter(rng, rng.choice(greens), 0.25)))
    spots = [(rng.random(), rng.random(), 0.05 + 0.1 * rng.random(), rng.choice(patches)) for _ in range(10)]
    blooms = [(rng.random(), rng.random(), rng.choice(flowers)) for _ in range(18 if flowers else 0)]
    mesh = Mesh()
    for ox, oy in OFFSETS:
        for x, y, h, w, lean, angle, colour in blades:
            blade(mesh, x + ox, y + oy, h, w, lean, angle, colour)
        for x, y, r, colour in spots:
            points = [(y + oy + r * math.sin(a) * 0.7, x + ox + r * math.cos(a), 0.001)
                      for a in [k * 2 * math.pi / 8 for k in range(8)]]
            mesh.face(points, colour)
        for x, y, colour in blooms:
            # A flower head: a small flat star just above the blades.
            cx, cy, z, r = x + ox, y + oy, zpx(3 + 2 * ((x * 7.3 + y * 3.1) % 1)), 0.018
            mesh.face([(cy + r * math.sin(a), cx + r * math.cos(a), z) for a in [k * 2 * math.pi / 5 for k in
                                                                                 range(5)]], colour)
    mesh.build("grass_variant")


def clover_floor():
    grass_variant(57, [(0.15, 0.33, 0.055), (0.17, 0.37, 0.06), (0.21, 0.38, 0.075)],
                  [(0.13, 0.29, 0.06), (0.16, 0.31, 0.07)], [(0.62, 0.62, 0.56), (0.60, 0.50, 0.08)])


def dry_grass_floor():
    grass_variant(83, [(0.22, 0.36, 0.07), (0.27, 0.38, 0.09), (0.19, 0.37, 0.065), (0.31, 0.38, 0.11)],
                  [(0.20, 0.15, 0.08), (0.24, 0.18, 0.10)], [])


def stony_dirt_floor():
    ground((0.15, 0.095, 0.05))
    rng = random.Random(67)
    clods = [(rng.random(), rng.random(), 0.03 + 0.06 * rng.random(), rng.random(),
              jitter(rng, rng.choice([(0.19, 0.12, 0.065), (0.13, 0.085, 0.045), (0.10, 0.065, 0.035)]), 0.2))
             for _ in range(60)]
    stones = [(rng.random(), rng.random(), 0.012 + 0.02 * rng.random(), jitter(rng, (0.26, 0.24, 0.21), 0.3))
              for _ in range(30)]
    tufts = [(rng.random(), rng.random()) for _ in range(6)]
    mesh = Mesh()
    for ox, oy in OFFSETS:
        for x, y, r, tone, colour in clods:
            mesh.face([(y + oy + r * math.sin(a) * (0.6 + 0.4 * tone), x + ox + r * math.cos(a),
                        0.002 + 0.004 * tone) for a in [k * 2 * math.pi / 7 for k in range(7)]], colour)
        for x, y, r, colour in stones:
            cx, cy = x + ox, y + oy
            ring = [(cy + r * math.sin(a), cx + r * math.cos(a), 0.003) for a in [k * 2 * math.pi / 5 for k in
                                                                                   range(5)]]
            for k in range(5):
                mesh.face([ring[k], ring[(k + 1) % 5], (cy, cx, r * 0.8)], colour)
        for x, y in tufts:
            # A few weeds that took root in the trodden earth.
            for k in range(12):
                a = k * 0.52
                blade(mesh, x + ox + 0.02 * math.cos(a), y + oy + 0.02 * math.sin(a), zpx(3), 0.02, 0.03, a,
                      (0.18, 0.32, 0.06))
    mesh.build("stony_dirt", roughness=0.95)


def corrugated(name, colour, along):
    """Painted corrugated sheet whose waves run across Blender's `along` axis, a little rusted."""
    mat, nodes, links, bsdf = _nodes(name)
    wave = nodes.new("ShaderNodeTexWave")
    wave.bands_direction = "X" if along == "x" else "Y"
    wave.inputs["Scale"].default_value = 4.0
    wave.inputs["Distortion"].default_value = 0.0
    links.new(_position(nodes, links), wave.inputs["Vector"])
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = 6.0
    noise.inputs["Detail"].default_value = 5.0
    links.new(_position(nodes, links), noise.inputs["Vector"])
    rust = (0.20, 0.07, 0.02)
    links.new(_ramp(nodes, links, noise.outputs["Fac"], [(0.55, colour), (0.75, rust)]), bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.5
    bsdf.inputs["Metallic"].default_value = 0.3
    _bump(nodes, links, bsdf, wave.outputs["Fac"], 1.0)
    return mat


def slates(name):
    """Rows of grey-blue slates, each row overlapping the one below (a brick pattern on the floor)."""
    mat, nodes, links, bsdf = _nodes(name)
    tex = panels(nodes, links, "floor", 0.25, 1.0 / 7)
    tex.inputs["Color1"].default_value = (0.035, 0.04, 0.05, 1)
    tex.inputs["Color2"].default_value = (0.055, 0.06, 0.07, 1)
    tex.inputs["Mortar"].default_value = (0.03, 0.03, 0.035, 1)
    tex.inputs["Mortar Size"].default_value = 0.012
    links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.6
    invert = nodes.new("ShaderNodeMath")
    invert.operation = "SUBTRACT"
    invert.inputs[0].default_value = 1.0
    links.new(tex.outputs["Fac"], invert.inputs[1])
    _bump(nodes, links, bsdf, invert.outputs["Value"], 0.5)
    return mat


def barn_roof():
    """The barn's roof seen from above: red corrugated sheets with a seam and a row of bolts on every tile."""
    sheet = corrugated("barn_sheet", (0.24, 0.035, 0.02), "y")
    for ox, oy in OFFSETS:
        mbox(ox, ox + 1, oy, oy + 1, -0.04, 0.0, sheet)
        mbox(ox, ox + 1, oy + 0.985, oy + 1.0, 0.0, 0.004, art.material("seam", (0.12, 0.03, 0.015)))
        for k in range(5):
            mcyl(ox + 0.1 + 0.2 * k, oy + 0.5, 0.0, 0.004, 0.01, "steel", vertices=8)


def house_roof():
    """The farmhouse's slate roof seen from above, with a lead flashing line along each tile's edge."""
    mat = slates("slate")
    for ox, oy in OFFSETS:
        mbox(ox, ox + 1, oy, oy + 1, -0.04, 0.0, mat)
        mbox(ox + 0.985, ox + 1.0, oy, oy + 1, 0.0, 0.003, art.material("lead", (0.18, 0.19, 0.2), roughness=0.4))


def fence(side):
    """A wooden rail fence along one side of the tile: posts every half tile (one at each tile's start, so a
    run of fences shows them evenly) and two rails."""
    shadow_catcher()
    height = zpx(22)
    post = wood("z", (0.30, 0.22, 0.14), dark=0.5, name="post")
    rail = wood("y" if side in (0, 2) else "x", (0.36, 0.28, 0.18), dark=0.55, name="rail")
    t = 0.05
    edge = {0: 1 - 0.06, 1: 0.06, 2: 0.06, 3: 1 - 0.06}[side]
    for u in (0.05, 0.55):
        if side in (0, 2):
            mbox(u - t / 2, u + t / 2, edge - t / 2, edge + t / 2, 0.0, height, post, bevel=0.008)
        else:
            mbox(edge - t / 2, edge + t / 2, u - t / 2, u + t / 2, 0.0, height, post, bevel=0.008)
    for z in (0.45 * height, 0.85 * height):
        if side in (0, 2):
            mbox(0.0, 1.0, edge - t / 2 - 0.012, edge - t / 2 + 0.012 + 0.0, z - 0.03, z + 0.03, rail)
            mbox(0.0, 1.0, edge + t / 2 - 0.012, edge + t / 2 + 0.012, z - 0.03, z + 0.03, rail)
        else:
            mbox(edge - t / 2 - 0.012, edge - t / 2 + 0.012, 0.0, 1.0, z - 0.03, z + 0.03, rail)
            mbox(edge + t / 2 - 0.012, edge + t / 2 + 0.012, 0.0, 1.0, z - 0.03, z + 0.03, rail)


def leaves(name, colours, scale=14.0):
    """Foliage: dappled greens with a strong bump, so a crown of spheres reads as leaves."""
    mat, nodes, links, bsdf = _nodes(name)
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = scale
    noise.inputs["Detail"].default_value = 8.0
    noise.inputs["Roughness"].default_value = 0.7
    links.new(_position(nodes, links), noise.inputs["Vector"])
    links.new(_ramp(nodes, links, noise.outputs["Fac"], colours), bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.8
    _bump(nodes, links, bsdf, noise.outputs["Fac"], 1.0)
    return mat


def broadleaf_tree():
    """A broad deciduous tree: a short trunk under a round crown of leafy clumps."""
    shadow_catcher()
    bark = wood("z", (0.09, 0.06, 0.035), dark=0.5, name="bark")
    mcyl(0.5, 0.5, 0.0, zpx(50), 0.075, bark, vertices=16)
    foliage = leaves("oak_leaves", [(0.3, (0.03, 0.09, 0.015)), (0.55, (0.08, 0.20, 0.03)),
                                    (0.8, (0.16, 0.30, 0.05))])
    rng = random.Random(17)
    centre = zpx(60)
    art.sphere((0.5, 0.5, centre), 0.42, foliage, scale=(1, 1, 0.85), segments=20)
    for _ in range(18):
        a, e = rng.random() * 6.283, (rng.random() - 0.3) * 1.4
        d = 0.34 + 0.08 * rng.random()
        art.sphere((0.5 + d * math.cos(a) * math.cos(e), 0.5 + d * math.sin(a) * math.cos(e),
                    centre + d * 0.85 * math.sin(e)), 0.15 + 0.07 * rng.random(), foliage, segments=14)


def conifer_tree():
    """A tall conifer: a straight trunk under tiers of drooping dark-green cones."""
    shadow_catcher()
    bark = wood("z", (0.14, 0.08, 0.05), dark=0.5, name="bark")
    mcyl(0.5, 0.5, 0.0, zpx(30), 0.055, bark, vertices=16)
    needles = leaves("needles", [(0.3, (0.01, 0.05, 0.02)), (0.6, (0.03, 0.11, 0.04)), (0.85, (0.07, 0.17,
                                                                                                0.06))], 24.0)
    tiers = 5
    for k in range(tiers):
        z0 = zpx(14 + k * 17)
        r = 0.42 * (1 - k / (tiers + 0.8))
        art.cylinder((0.5, 0.5, z0 + zpx(14)), r, zpx(28), needles, vertices=14, radius2=0.02,
                     rotation=(0, 0, R(k * 23)))


def crop_rows(seed, rows, stalk, height, colours, heads=None, leaf=None):
    """Rows of crop plants along the map's x, a little uneven: each plant a few stalks, optionally leaves and
    a seed head."""
    rng = random.Random(seed)
    mesh = Mesh()
    for row in range(rows):
        y = (row + 0.5) / rows
        for _ in range(stalk):
            x = 0.03 + 0.94 * rng.random()
            yy = y + rng.gauss(0, 0.025)
            h = height * (0.8 + 0.35 * rng.random())
            colour = jitter(rng, rng.choice(colours), 0.15)
            a = rng.random() * 6.283
            blade(mesh, x, yy, h, 0.022, 0.02 + 0.03 * rng.random(), a, colour)
            if heads:
                tip_x, tip_y = x + math.cos(a) * 0.03, yy + math.sin(a) * 0.03
                hc = jitter(rng, heads, 0.12)
                mesh.face([(tip_y - 0.012, tip_x, h - zpx(1)), (tip_y + 0.012, tip_x, h - zpx(1)),
                           (tip_y, tip_x, h + zpx(4))], hc)
                mesh.face([(tip_y, tip_x - 0.012, h - zpx(1)), (tip_y, tip_x + 0.012, h - zpx(1)),
                           (tip_y, tip_x, h + zpx(4))], hc)
            if leaf and rng.random() < 0.6:
                lz = h * (0.4 + 0.3 * rng.random())
                la = rng.random() * 6.283
                ex, ey = x + math.cos(la) * 0.14, yy + math.sin(la) * 0.14
                mesh.face([(yy - 0.015, x, lz), (yy + 0.015, x, lz), (ey, ex, lz - zpx(3))],
                          jitter(rng, leaf, 0.15))
    mesh.build("crop")


def wheat():
    ground_shadow = shadow_catcher()
    del ground_shadow
    crop_rows(71, 6, 110, zpx(13), [(0.55, 0.42, 0.12), (0.62, 0.50, 0.16), (0.48, 0.38, 0.10)],
              heads=(0.78, 0.60, 0.22))


def maize():
    shadow_catcher()
    crop_rows(73, 4, 45, zpx(26), [(0.10, 0.28, 0.05), (0.15, 0.33, 0.06), (0.20, 0.36, 0.08)],
              heads=(0.70, 0.58, 0.25), leaf=(0.12, 0.32, 0.06))


NEW_FARM = {
    # picture: (draw, width, height, is floor); loose pictures beside the atlas
    "grass_clover.png": (clover_floor, 72, 36, True),
    "grass_dry.png": (dry_grass_floor, 72, 36, True),
    "dirt_stony.png": (stony_dirt_floor, 72, 36, True),
    "roof_barn.png": (barn_roof, 72, 36, True),
    "roof_house.png": (house_roof, 72, 36, True),
    "tree_broadleaf.png": (broadleaf_tree, 72, 130, False),
    "tree_conifer.png": (conifer_tree, 72, 150, False),
    "crop_wheat.png": (wheat, 72, 52, False),
    "crop_maize.png": (maize, 72, 70, False),
    # The brick wall between fields: nothing rests on it, so it stands lower than a building's walls.
    "fieldwall-o2.png": (lambda: wall(2, zpx(FIELD_WALL_PX)), 72, TILE_H + FIELD_WALL_PX, False),
}
for _side in range(4):
    NEW_FARM["fence-o%d.png" % _side] = ((lambda s: lambda: fence(s))(_side), 72, 66, False)


# ---------------------------------------------------------------------------------------------------------------
# Writing

def headroom(height):
    return height - TILE_H


def render_picture(draw, width, height, path, floor=False):
    scene_reset()
    draw()
    camera(width, height)
    art.render(path, width, height)
    if floor:
        mask_diamond(path, height)
    elif any(obj.is_shadow_catcher for obj in bpy.context.scene.objects):
        drop_faint_shadow(path)


def drop_faint_shadow(path):
    """The shadow catcher also darkens its whole tile a little (the prop hides some of the sky); that faint veil
    would show as a diamond on the floor, so only the shadow proper is kept."""
    veil = 0.08
    image = bpy.data.images.load(path)
    pixels = list(image.pixels)
    for i in range(0, len(pixels), 4):
        if pixels[i] + pixels[i + 1] + pixels[i + 2] < 0.05 and pixels[i + 3] < 0.9:
            pixels[i + 3] = max(0.0, (pixels[i + 3] - veil) / (1 - veil))
    image.pixels[:] = pixels
    image.save()
    bpy.data.images.remove(image)


def mask_diamond(path, height):
    """Keeps only the pixels whose centres lie inside the floor diamond at the bottom of the picture."""
    image = bpy.data.images.load(path)
    width = image.size[0]
    pixels = list(image.pixels)
    top = headroom(height)
    for row in range(height):
        y = height - 1 - row  # Blender's rows start at the bottom
        for x in range(width):
            inside = abs(x + 0.5 - TILE_W / 2) / (TILE_W / 2) + abs(row + 0.5 - top - TILE_H / 2) / (TILE_H / 2) < 1
            pixels[(y * width + x) * 4 + 3] = 1.0 if inside else 0.0
            if not inside:
                pixels[(y * width + x) * 4:(y * width + x) * 4 + 3] = [0.0, 0.0, 0.0]
    image.pixels[:] = pixels
    image.filepath_raw = path
    image.file_format = "PNG"
    image.save()
    bpy.data.images.remove(image)


FARM = {
    # picture: (draw, is floor)
    "grass_floor.png": (grass_floor, True),
    "dirt_floor.png": (dirt_floor, True),
    "wood_floor.png": (wood_floor, True),
    "wall_brick-o0.png": (lambda: wall(0), False),
    "wall_brick-o1.png": (lambda: wall(1), False),
    "wall_brick-o2.png": (lambda: wall(2), False),
    "wall_brick-o3.png": (lambda: wall(3), False),
    "window-o0.png": (window, False),
    "door-o1.png": (door_closed, False),
    "door_open-o1.png": (door_open, False),
    "crate.png": (crate, False),
    "barrel_fuel.png": (lambda: barrel(painted_metal((0.10, 0.16, 0.05), "olive"), None), False),
    "barrel_explosive.png": (lambda: barrel(painted_metal((0.45, 0.03, 0.02), "red"),
                                            art.material("band", (0.75, 0.55, 0.02), roughness=0.5)), False),
    "tallgrass.png": (tallgrass, False),
    "lamp.png": (lamp, False),
    "stairs.png": (stairs, False),
}
LOOSE_FARM = {"haybale.png": (haybale, 72, 60)}

CRAFT = {
    "alien_floor.png": (alien_floor, 36, True),
    "alien_roof.png": (alien_roof, 36, True),
    "alien_door-o1.png": (lambda: alien_door(False), WALL_PICTURE_H, False),
    "alien_door_open-o1.png": (lambda: alien_door(True), WALL_PICTURE_H, False),
    "carrack_deck.png": (carrack_deck, 36, True),
    "scorched_ground.png": (scorched_ground, 36, True),
}
for _side in range(4):
    CRAFT["alien_hull-o%d.png" % _side] = ((lambda s: lambda: alien_hull(s))(_side), WALL_PICTURE_H, False)
    CRAFT["carrack_hull-o%d.png" % _side] = ((lambda s: lambda: carrack_hull(s))(_side), TILE_H + CARRACK_HULL_PX,
                                             False)


def read_atlas(folder):
    entries = []
    with open(os.path.join(folder, "atlas.txt")) as index:
        for line in index:
            parts = line.strip().split(";")
            if len(parts) == 6:
                entries.append((parts[0], parts[1], int(parts[2]), int(parts[3]), int(parts[4]), int(parts[5])))
    return entries


def write_atlas(folder, entries, rendered):
    """Pastes each rendered picture at its place on its page; a page is the smallest power of two square that
    holds every place "atlas.txt" gives on it."""
    pages = {}
    for name, page, left, top, width, height in entries:
        pages.setdefault(page, []).append((name, left, top, width, height))
    for page, pictures in pages.items():
        number = int(page[len("atlas"):-len(".png")])
        path = os.path.join(folder, "atlas%02d.png" % number)
        extent = max(max(left + width, top + height) for _, left, top, width, height in pictures)
        page_w = page_h = 1 << (extent - 1).bit_length()
        pixels = [0.0] * (page_w * page_h * 4)
        for name, left, top, width, height in pictures:
            image = bpy.data.images.load(rendered[name])
            if tuple(image.size) != (width, height):
                raise RuntimeError("%s is %s, the atlas wants %dx%d" % (name, tuple(image.size), width, height))
            source = list(image.pixels)
            for row in range(height):
                src = (height - 1 - row) * width * 4
                dst = ((page_h - 1 - (top + row)) * page_w + left) * 4
                pixels[dst:dst + width * 4] = source[src:src + width * 4]
            bpy.data.images.remove(image)
        atlas = bpy.data.images.new("atlas", page_w, page_h, alpha=True)
        atlas.pixels[:] = pixels
        atlas.filepath_raw = path
        atlas.file_format = "PNG"
        atlas.save()


def main():
    """ART_PREVIEW=<folder> renders into that folder only (ART_ONLY=<parts of names, comma-separated> picks
    pictures)."""
    assets = art.assets_folder()
    farm = os.path.join(assets, "tiles", "farm")
    preview = os.environ.get("ART_PREVIEW", "")
    only = os.environ.get("ART_ONLY", "")
    work = preview or tempfile.mkdtemp(prefix="farm-tiles-")
    entries = read_atlas(farm)
    rendered = {}
    jobs = []
    for name, _, _, _, width, height in entries:
        rendered[name] = os.path.join(work, name)
        jobs.append((name, FARM[name][0], width, height, rendered[name], FARM[name][1]))
    for name, (draw, width, height) in LOOSE_FARM.items():
        jobs.append((name, draw, width, height, os.path.join(preview or farm, name), False))
    for name, (draw, width, height, floor) in NEW_FARM.items():
        jobs.append((name, draw, width, height, os.path.join(preview or farm, name), floor))
    for name, (draw, height, floor) in CRAFT.items():
        jobs.append((name, draw, 72, height, os.path.join(preview or os.path.join(assets, "tiles", "craft"), name),
                     floor))
    count = 0
    for name, draw, width, height, path, floor in jobs:
        if not only or any(part in name for part in only.split(",")):
            render_picture(draw, width, height, path, floor)
            count += 1
    if not preview:
        write_atlas(farm, entries, rendered)
    art.report("farm and craft tiles", count)
    # Processor time of all render threads, beside the wall time above, for judging the set's render budget.
    print("farm and craft tiles: %.1f s of processor time" % time.process_time())


if __name__ == "__main__" and "render_farm_tiles" in " ".join(sys.argv):
    main()
