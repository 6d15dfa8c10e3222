"""Renders the air-combat screen's pictures of the craft and their weapons (run inside Blender, see
tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-aircraft-pictures/render_aircraft_combat.py -- [assets folder]

From aircrafts.xml, for every row with an "ACImage" (the craft that fight):
  "ACImage"                 96 x 96, the craft seen from straight above, nose up (the screen turns it to its
                            heading), the same model and light as its hangar picture (render_aircraft.py)
  "ACImage" + "sel"         the same inside a green selection ring
  "ACImage" + "00" .. "100" our own craft only: the fighter panel's damage pictures, the hull left at that
                            many percent: soot patches spread and holes open as it drops, "00" a burnt-out
                            wreck with embers
The first alien craft's picture is also the target box's picture before a target is chosen,
"aircraft/aircombat/ufoscout100".
  "aircraft/aircombat/background"  512 x 512, what lies under the fight: a dark sea seen from high above under
                            broken cloud whose shadows fall on the water, kept dim so that the grid, the firing
                            sectors and the craft stand out; the screen stretches it over the combat view
From aircraftweapons.xml, white pictures the screen tints (light and shade kept in grey):
  "ACImage"                 32 x 32, the weapon from the side, nose right, drawn squeezed across so that it
                            looks right in the fighter panel's slot, which stretches it to 3.125 : 1 (5.357 : 1
                            for a cannon's slot spanning the panel)
  "ProjImage"               8 x 16, the projectile from above, nose up: a finned missile, a tracer shell, or a
                            glowing bolt or torpedo of the aliens
make_aircraft_pictures.py draws flat stand-ins for all of these with "--flat" or when one is missing.
"""
import math
import os
import random
import sys

import bpy
from mathutils import Matrix

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
sys.path.insert(0, os.path.join(HERE, "..", "make-ui-pictures"))
sys.path.insert(0, os.path.join(HERE, "..", "make-stock-pictures"))
sys.path.insert(0, HERE)
import art_scene as art  # noqa: E402
import art_models as models  # noqa: E402
import render_stock_pictures as stock  # noqa: E402
from make_ui_pictures import write_png  # noqa: E402
from render_aircraft import build  # noqa: E402
from render_aircraft_screen import alien_weapon  # noqa: E402

R = math.radians
CRAFT = 96
# The share of the picture the craft's longer side spans; for the saucers the largest one's, the others by
# the square root of their size, so that a scout looks smaller than a corvette.
FILL_OURS, FILL_ALIEN = 0.82, 0.86
RING = (60 / 255, 240 / 255, 70 / 255)
SOOT = (0.06, 0.05, 0.045)
BROWN = (0.30, 0.18, 0.09)
EMBER = (1.0, 0.45, 0.08)
SLOT_ASPECT = {"Cannon": 5.357143}
SLOT_ASPECT_OTHER = 3.125
WEAPON = 32
PROJ_W, PROJ_H = 8, 16


def turn_all(angle):
    """Turns every mesh about the vertical axis through the origin: the models face +x, the pictures up."""
    bpy.context.view_layer.update()
    turn = Matrix.Rotation(angle, 4, "Z")
    for obj in bpy.context.scene.objects:
        if obj.type == "MESH":
            obj.matrix_world = turn @ obj.matrix_world


def load(path, remove=True):
    """The rendered picture as rows of [r, g, b, a] floats, top row first."""
    image = bpy.data.images.load(path)
    width, height = image.size
    values = list(image.pixels)
    bpy.data.images.remove(image)
    if remove:
        os.remove(path)
    rows = []
    for y in range(height):
        start = (height - 1 - y) * width * 4
        rows.append([values[start + x * 4:start + x * 4 + 4] for x in range(width)])
    return rows


def write(path, rows):
    """Writes rows of float RGBA, clearing the points a render leaves all but transparent."""
    def pixel(x, y):
        r, g, b, a = rows[y][x]
        if a < 3 / 255:
            return (0, 0, 0, 0)
        return tuple(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))

    write_png(path, len(rows[0]), len(rows), pixel)


def render_rows(path, width, height):
    art.render(path, width, height)
    return load(path)


def craft_scene(row, largest_alien):
    """The row's craft, nose up, under the hangar pictures' light, seen from straight above."""
    art.reset(samples=48)
    size = build(row)
    turn_all(R(90))
    art.top_down(1, 1)
    if row.get("Name", "").startswith("airplane.alien."):
        art.fit(CRAFT, CRAFT, FILL_ALIEN * math.sqrt(size / largest_alien))
    else:
        art.fit(CRAFT, CRAFT, FILL_OURS)


def with_ring(rows):
    """The picture inside the selection ring (the flat ring's radii), smoothed at its edges."""
    size = len(rows)
    centre = size / 2.0
    out = [list(map(list, row)) for row in rows]
    for y in range(size):
        for x in range(size):
            r = math.hypot(x + 0.5 - centre, y + 0.5 - centre) / centre
            cover = max(0.0, min(1.0, (r - 0.86) * centre + 0.5, (0.96 - r) * centre + 0.5))
            if cover <= 0:
                continue
            under = out[y][x]
            alpha = cover + under[3] * (1 - cover)
            colour = [(RING[k] * cover + under[k] * under[3] * (1 - cover)) / alpha for k in range(3)]
            out[y][x] = colour + [alpha]
    return out


def value_noise(seed, size, cells):
    """A smooth noise field in 0..1 over size x size points, from a grid of cells x cells random values."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    def at(x, y):
        u, v = x / size * cells, y / size * cells
        i, j = min(int(u), cells - 1), min(int(v), cells - 1)
        fu, fv = u - i, v - j
        fu, fv = fu * fu * (3 - 2 * fu), fv * fv * (3 - 2 * fv)
        top = grid[j][i] * (1 - fu) + grid[j][i + 1] * fu
        bottom = grid[j + 1][i] * (1 - fu) + grid[j + 1][i + 1] * fu
        return top * (1 - fv) + bottom * fv

    return [[0.6 * at(x, y) + 0.4 * at(x * 2.3 % size, y * 2.3 % size) for x in range(size)] for y in range(size)]


def damaged(rows, step, seed):
    """The craft with its hull at step percent: soot patches grow and holes with glowing rims open as it drops;
    at 0 the whole craft is a charred wreck. The patches keep their places from step to step, so the damage
    builds up on one picture."""
    size = len(rows)
    lost = (100 - step) / 100.0
    rng = random.Random(seed)
    hull = [(x, y) for y in range(size) for x in range(size) if rows[y][x][3] > 0.9]
    rng.shuffle(hull)
    spots = hull[:10]
    radii = [size * (0.07 + 0.05 * rng.random()) for _ in spots]
    noise = value_noise(seed, size, 12)
    patches = round(lost * 10)
    holes = patches // 3
    out = []
    for y in range(size):
        line = []
        for x in range(size):
            r, g, b, a = rows[y][x]
            if a <= 0:
                line.append([0.0, 0.0, 0.0, 0.0])
                continue
            ragged = 0.5 + noise[y][x]
            soot, hole = 0.0, 0.0
            for k in range(patches):
                d = math.hypot(x - spots[k][0], y - spots[k][1]) / (radii[k] * ragged)
                soot = max(soot, 1.0 - d)
                if k < holes:
                    hole = max(hole, 1.0 - d * 2.0)
            soot = min(1.0, soot * 2.0)
            if step == 0:
                soot = 0.8 + 0.2 * noise[y][x]
                hole = max(hole, (noise[y][x] - 0.7) * 5)
            dim = 1.0 - 0.3 * lost
            # Scorched paint browns at the patch's edge and blackens in its middle.
            burn = [SOOT[i] + (BROWN[i] - SOOT[i]) * (1 - soot) for i in range(3)]
            amount = min(0.92, soot * 1.3)
            colour = [c * dim * (1 - amount) + burn[i] * amount for i, c in enumerate((r, g, b))]
            if hole > 0.3:
                line.append([0.0, 0.0, 0.0, 0.0])
                continue
            if hole > 0.0:
                # The torn rim of a hole glows.
                glow = hole / 0.3
                colour = [c * (1 - glow) + e * glow for c, e in zip(colour, EMBER)]
            elif step == 0 and noise[y][x] > 0.64:
                colour = [c * 0.4 + e * 0.6 for c, e in zip(colour, EMBER)]
            line.append(colour + [a])
        out.append(line)
    return out


def whitened(rows, low=0.45):
    """A picture the screen tints: its brightness kept as grey from `low` (the darkest shade) to white."""
    lum = [0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2] for row in rows for p in row if p[3] > 0.5]
    top = max(lum) if lum else 1.0
    bottom = min(lum) if lum else 0.0
    span = max(top - bottom, 1e-3)
    out = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            v = low + (1 - low) * (0.2126 * r + 0.7152 * g + 0.0722 * b - bottom) / span
            v = max(0.0, min(1.0, v))
            line.append([v, v, v, a])
        out.append(line)
    return out


def squeezed(rows, width):
    """The rows resampled to `width` points across (each new point the mean of the old ones it covers,
    colours weighted by their cover)."""
    old = len(rows[0])
    out = []
    for row in rows:
        line = []
        for x in range(width):
            a0, a1 = x * old / width, (x + 1) * old / width
            total = [0.0, 0.0, 0.0, 0.0]
            for i in range(int(a0), min(old, int(math.ceil(a1)))):
                share = min(a1, i + 1) - max(a0, i)
                p = row[i]
                for k in range(3):
                    total[k] += p[k] * p[3] * share
                total[3] += p[3] * share
            span = a1 - a0
            alpha = total[3] / span
            line.append([total[k] / total[3] if total[3] > 0 else 0.0 for k in range(3)] + [alpha])
        out.append(line)
    return out


def weapon_scene(kind):
    """The weapon's model from the hardpoint pictures, lit for the tinted slot picture, from the side."""
    art.reset(samples=32)
    bpy.context.scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    art.fill_light(0, 25, energy=1.6)
    if "av_" + kind in stock.MODELS:
        stock.MODELS["av_" + kind]()
    else:
        alien_weapon(kind)


def projectile_scene(kind):
    """A projectile along +x: a tracer shell for the cannon, a bolt for the energy weapons, a torpedo for the
    aliens' heavy weapon, else the finned missile of the stores pictures."""
    art.reset(samples=32)
    bright = art.material("tracer", (1.0, 1.0, 1.0), emission=3.0)
    if kind == "autocannon":
        art.cylinder((0, 0, 0), 0.12, 0.7, "hull_light", rotation=(0, R(90), 0))
        art.sphere((0.35, 0, 0), 0.12, "hull_light", scale=(2.0, 1, 1))
        art.cylinder((-0.9, 0, 0), 0.1, 1.1, bright, radius2=0.02, rotation=(0, R(-90), 0))
    elif kind in ("lance", "alienpulse"):
        art.sphere((0, 0, 0), 0.3, bright, scale=(3.2, 1, 1))
        art.sphere((-0.9, 0, 0), 0.18, bright, scale=(3.5, 1, 1))
    elif kind == "alientorpedo":
        art.cylinder((0, 0, 0), 0.3, 1.8, "hull_light", rotation=(0, R(90), 0))
        art.sphere((0.9, 0, 0), 0.3, bright, scale=(1.6, 1, 1))
        for k in range(3):
            art.torus((-0.5 + 0.4 * k, 0, 0), 0.32, 0.05, bright, rotation=(0, R(90), 0))
    else:
        stock.aircraft_weapon(kind)
    turn_all(R(90))
    art.top_down(1, 1)
    art.fit(PROJ_W, PROJ_H, 0.95)


BACKGROUND = 512


def noise_material(name, scale, detail, threshold, colour, seed):
    """A cloud sheet: white where a noise field rises above threshold, clear elsewhere, soft in between."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    mat.blend_method = "BLEND"
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1)
    bsdf.inputs["Roughness"].default_value = 0.9
    coords = nodes.new("ShaderNodeTexCoord")
    shift = nodes.new("ShaderNodeMapping")
    shift.inputs["Location"].default_value = (seed * 3.7, seed * 1.3, seed * 0.7)
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = scale
    noise.inputs["Detail"].default_value = detail
    noise.inputs["Roughness"].default_value = 0.6
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].position = threshold
    ramp.color_ramp.elements[1].position = threshold + 0.12
    clear = nodes.new("ShaderNodeBsdfTransparent")
    mix = nodes.new("ShaderNodeMixShader")
    out = nodes["Material Output"]
    links.new(coords.outputs["Object"], shift.inputs["Vector"])
    links.new(shift.outputs["Vector"], noise.inputs["Vector"])
    links.new(noise.outputs["Fac"], ramp.inputs["Fac"])
    links.new(ramp.outputs["Color"], mix.inputs["Fac"])
    links.new(clear.outputs["BSDF"], mix.inputs[1])
    links.new(bsdf.outputs["BSDF"], mix.inputs[2])
    links.new(mix.outputs["Shader"], out.inputs["Surface"])
    return mat


def background(path):
    """The sea far below with two sheets of broken cloud over it, from straight above, then dimmed."""
    art.reset(samples=64)
    scene = bpy.context.scene
    scene.render.film_transparent = False
    scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.35
    art.box((0, 0, -0.5), (40, 40, 1.0), art.material("sea", (0.015, 0.05, 0.09), roughness=0.35, metallic=0.0))
    for k, (height, scale, threshold) in enumerate(((2.0, 0.16, 0.5), (4.0, 0.3, 0.56))):
        bpy.ops.mesh.primitive_plane_add(size=40, location=(0, 0, height))
        sheet = bpy.context.active_object
        sheet.data.materials.append(noise_material("cloud%d" % k, scale, 6, threshold,
                                                   (0.75, 0.78, 0.82), k + 1))
    art.top_down(20, 20)
    rows = render_rows(path + ".raw.png", BACKGROUND, BACKGROUND)
    # Dimmed to about a fifth and cooled, so the screen's marks and labels read over it.
    write(path, [[[p[0] * 0.19, p[1] * 0.22, p[2] * 0.30, 1.0] for p in row] for row in rows])


def main():
    folder = art.assets_folder()
    only = os.environ.get("ART_ONLY", "")
    count = 0
    target_box = None
    rows_of_table = [row for row in art.worksheet(os.path.join(folder, "aircrafts.xml")) if row.get("ACImage")]
    largest_alien = 1e-3
    for row in rows_of_table:
        if row.get("Name", "").startswith("airplane.alien."):
            art.reset()
            largest_alien = max(largest_alien, build(row))
    for row in rows_of_table:
        combat = row["ACImage"]
        if only not in combat:
            continue
        craft_scene(row, largest_alien)
        rows = render_rows(os.path.join(folder, combat + ".raw.png"), CRAFT, CRAFT)
        write(os.path.join(folder, combat + ".png"), rows)
        write(os.path.join(folder, combat + "sel.png"), with_ring(rows))
        count += 2
        if row.get("Name", "").startswith("airplane.alien."):
            if target_box is None:
                target_box = rows
            continue
        for step in range(0, 101, 10):
            write(os.path.join(folder, combat + "%02d.png" % step), damaged(rows, step, combat))
            count += 1
    if only in "background":
        background(os.path.join(folder, "aircraft", "aircombat", "background.png"))
        count += 1
    if target_box is not None:
        write(os.path.join(folder, "aircraft", "aircombat", "ufoscout100.png"), target_box)
        count += 1
    for row in art.worksheet(os.path.join(folder, "aircraftweapons.xml")):
        kind = row.get("Image", "").rsplit("/", 1)[-1]
        if not kind or only not in kind:
            continue
        if row.get("ACImage"):
            weapon_scene(kind)
            aspect = SLOT_ASPECT.get(row.get("Type", ""), SLOT_ASPECT_OTHER)
            wide = int(round(WEAPON * aspect))
            art.three_quarter(1.0, azimuth=0, elevation=12)
            art.fit(wide, WEAPON, fill=0.92)
            rows = render_rows(os.path.join(folder, row["ACImage"] + ".raw.png"), wide, WEAPON)
            write(os.path.join(folder, row["ACImage"] + ".png"), squeezed(whitened(rows), WEAPON))
            count += 1
        if row.get("ProjImage"):
            projectile_scene(kind)
            rows = render_rows(os.path.join(folder, row["ProjImage"] + ".raw.png"), PROJ_W, PROJ_H)
            write(os.path.join(folder, row["ProjImage"] + ".png"), whitened(rows, low=0.6))
            count += 1
    art.report("air-combat pictures", count)


if __name__ == "__main__":
    main()
