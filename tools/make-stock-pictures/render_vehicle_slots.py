"""Renders the vehicles' boarding-slot pictures (run inside Blender, see tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-stock-pictures/render_vehicle_slots.py -- [assets folder]

The names and sizes are those make_stock_pictures.py writes (it draws them flat only with "--flat" or when one is
missing): "vehicles/slot<w>x<h>_<n>" for each boarding size of vehicles.xml ("BoardingWidth" x "BoardingHeight"
cells of 32 pixels) and n = 0 (unassigned) to the most seats of an aircraft type that carries vehicles. Each is a
vehicle bay of the craft's deck seen from above: a tread plate inside a yellow and black hazard border, a
tie-down ring at each corner, and the seat number stencilled in its corner (none for 0). The bay is rendered once
per size; the numbers are laid over it here, with the digits of the flat pictures.

It renders the vehicle screen's empty place too, "vehicles/empty" (64 x 40, drawn by make_ui_pictures.py unless
rendered): the vehicles' tracked hull and turret (render_vehicle_pictures.py's) from the side, turned into a pale,
half-clear ghost of one colour, so that the place reads as free for a vehicle.
"""
import math
import os
import sys

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import render_stock_pictures as stock  # noqa: E402
from render_stock_pictures import art, mat  # noqa: E402
from make_stock_pictures import CELL, DIGITS, worksheet  # noqa: E402

R = math.radians
STENCIL = (236, 236, 228, 255)
STENCIL_EDGE = (20, 24, 30, 255)


def bay(cells_x, cells_y):
    """The bay, a metre a cell, round the origin."""
    w, h = float(cells_x), float(cells_y)
    plate = art.material("tread_plate", (0.36, 0.39, 0.43), roughness=0.35, metallic=0.8)
    art.box((0, 0, -0.05), (w, h, 0.1), mat("gunmetal"), bevel=0.02)
    art.box((0, 0, 0.0), (w - 0.3, h - 0.3, 0.04), plate, bevel=0.01)
    # The tread plate's raised bars, in alternating slants.
    step = 0.16
    for i in range(int((w - 0.4) / step)):
        for j in range(int((h - 0.4) / step)):
            x = -w / 2 + 0.28 + i * step
            y = -h / 2 + 0.28 + j * step
            art.box((x, y, 0.025), (0.09, 0.025, 0.012), plate, rotation=(0, 0, R(45 if (i + j) % 2 else -45)))
    # The hazard border, in slanted yellow and black bands.
    border = 0.13
    for side in (1, -1):
        art.box((0, side * (h / 2 - border / 2), 0.01), (w, border, 0.03), hazard())
        art.box((side * (w / 2 - border / 2), 0, 0.01), (border, h - 2 * border, 0.03), hazard())
    for sx in (1, -1):
        for sy in (1, -1):
            art.torus((sx * (w / 2 - 0.3), sy * (h / 2 - 0.3), 0.04), 0.06, 0.018, mat("barrel"))


def hazard():
    """Yellow and black bands, slanted, from a wave pattern in the world's coordinates."""
    if "hazard" in bpy.data.materials:
        return bpy.data.materials["hazard"]
    material = bpy.data.materials.new("hazard")
    material.use_nodes = True
    nodes, links = material.node_tree.nodes, material.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.5
    coords = nodes.new("ShaderNodeTexCoord")
    wave = nodes.new("ShaderNodeTexWave")
    wave.wave_type = "BANDS"
    wave.bands_direction = "DIAGONAL"
    wave.inputs["Scale"].default_value = 2.2
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.interpolation = "CONSTANT"
    ramp.color_ramp.elements[0].color = (0.85, 0.60, 0.05, 1)
    ramp.color_ramp.elements[1].position = 0.5
    ramp.color_ramp.elements[1].color = (0.04, 0.04, 0.05, 1)
    links.new(coords.outputs["Object"], wave.inputs["Vector"])
    links.new(wave.outputs["Fac"], ramp.inputs["Fac"])
    links.new(ramp.outputs["Color"], bsdf.inputs["Base Color"])
    return material


def render_bay(cells_x, cells_y, path):
    art.reset(samples=32)
    bpy.context.scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.8
    bay(cells_x, cells_y)
    width, height = cells_x * CELL, cells_y * CELL
    art.top_down(cells_x, cells_y)
    raw = path + ".raw.png"
    art.render(raw, width, height)
    image = bpy.data.images.load(raw)
    values = list(image.pixels)
    bpy.data.images.remove(image)
    os.remove(raw)
    rows = []
    for y in range(height):
        start = (height - 1 - y) * width * 4
        rows.append([tuple(int(round(v * 255)) for v in values[start + x * 4:start + x * 4 + 4])
                     for x in range(width)])
    return rows


def numbered(rows, number):
    """The bay with the number stencilled in its upper left corner, in 2 x 2 pixel digits with a dark edge."""
    text = str(number) if number else ""
    scale, left, top = 2, 7, 7

    def lit(x, y):
        for i, ch in enumerate(text):
            dx, dy = (x - left - i * 4 * scale) // scale, (y - top) // scale
            if 0 <= dx < 3 and 0 <= dy < 5 and DIGITS[int(ch)][dy * 3 + dx] == "1":
                return True
        return False

    def pixel(x, y):
        if lit(x, y):
            return STENCIL
        if any(lit(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return STENCIL_EDGE
        return rows[y][x]

    return pixel


EMPTY_W, EMPTY_H = 64, 40
GHOST = (200, 215, 205)


def render_empty(path):
    """The ghost of a vehicle: its render's shading kept as brightness in one pale colour, at under half
    strength."""
    import render_vehicle_pictures as vehicles
    vehicles.setup(None, (0.35, 0.35, 0.3), False)
    stock.side_camera(EMPTY_W, EMPTY_H)
    rows = vehicles.render_raw(path + ".raw.png", EMPTY_W, EMPTY_H)

    def pixel(x, y):
        r, g, b, a = rows[y][x]
        if a < 24:
            return (0, 0, 0, 0)
        light = 0.55 + 0.45 * max(r, g, b) / 255.0
        return tuple(int(c * light) for c in GHOST) + (int(a * 0.6),)

    stock.write_png(path, EMPTY_W, EMPTY_H, pixel)


def main():
    assets = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or assets
    table = lambda name: os.path.join(assets, name)
    seats = max([int(row.get("Soldiers") or 0) for row in worksheet(table("aircrafts.xml"))
                 if int(row.get("Vehicles") or 0) > 0] or [0])
    sizes = sorted({(int(row.get("BoardingWidth") or 1), int(row.get("BoardingHeight") or 1))
                    for row in worksheet(table("vehicles.xml"))})
    count = 0
    for cells_x, cells_y in sizes:
        rows = render_bay(cells_x, cells_y, os.path.join(out, "vehicles", "bay.png"))
        for number in range(seats + 1):
            path = os.path.join(out, "vehicles", "slot%dx%d_%d.png" % (cells_x, cells_y, number))
            stock.write_png(path, cells_x * CELL, cells_y * CELL, numbered(rows, number))
            count += 1
    render_empty(os.path.join(out, "vehicles", "empty.png"))
    count += 1
    art.report("vehicle slot pictures", count)


if __name__ == "__main__":
    main()
