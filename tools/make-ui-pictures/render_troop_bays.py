"""Renders the troop bays behind the soldier equipment screen (run inside Blender, see
tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-ui-pictures/render_troop_bays.py -- [assets folder]

The names and size are those make_ui_pictures.py writes (it draws them flat only with "--flat" or when one is
missing): "ui_screens/ui_soldierequip/<stem>" at 1920 x 940, one per "SEQBackground" of aircrafts.xml. Each is
the inside of the craft's hold seen from its nose towards the lowered ramp: a ribbed hull round a tread-plate
deck, a bench of padded seats with harnesses along each side, lamps along the ceiling and the daylight of the
open ramp at the back, the hull in the craft's own hue. All bays share this camera (a wide lens at standing
height) and these lamps. A bay is rendered at a quarter of its size, softened and scaled up smoothly: it lies behind
the screen's panels, where a soft picture reads as depth and keeps the file small, and dimmed, so that the
screen's white texts laid straight on it (the soldier's name, the loadout captions) read against the lit ramp.
"""
import math
import os
import sys

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
import art_scene as art  # noqa: E402

R = math.radians
WIDTH, HEIGHT = 1920, 940
SCALE = 4
# The share of its brightness a bay keeps behind the screen's texts.
DIM = 0.45
# The hull's hue per picture stem (linear RGB); a stem not listed gets the first.
HUES = {
    "carrack": (0.16, 0.19, 0.23),
    "lancer": (0.21, 0.17, 0.13),
    "petrel": (0.13, 0.19, 0.17),
}
LENGTH, RADIUS = 14.0, 2.6
DECK = -1.3


def bay(hue):
    hull = art.material("bay_hull", hue, roughness=0.55, metallic=0.4)
    rib = art.material("bay_rib", tuple(c * 1.6 for c in hue), roughness=0.4, metallic=0.7)
    plate = art.material("tread_plate", (0.30, 0.32, 0.35), roughness=0.4, metallic=0.8)
    pad = art.material("seat_pad", (0.03, 0.07, 0.22), roughness=0.85)
    strap = art.material("harness", (0.55, 0.30, 0.04), roughness=0.7)
    lamp = art.material("bay_lamp", (1.0, 0.92, 0.75), emission=3.0)
    daylight = art.material("daylight", (0.75, 0.85, 1.0), emission=1.6)
    # The hull: a tube along y, open at the back; the camera stands inside it.
    bpy.ops.mesh.primitive_cylinder_add(vertices=48, radius=RADIUS, depth=LENGTH, location=(0, LENGTH / 2, 0),
                                        rotation=(R(90), 0, 0), end_fill_type="NOTHING")
    tube = bpy.context.active_object
    tube.data.materials.append(hull)
    for poly in tube.data.polygons:
        poly.use_smooth = True
    for k in range(1, 12):
        art.torus((0, k * 1.2, 0), RADIUS - 0.05, 0.07, rib, rotation=(R(90), 0, 0))
    art.box((0, LENGTH / 2, DECK - 0.1), (2 * RADIUS, LENGTH, 0.2), plate)
    # The benches along both sides, a padded seat and harness every metre and a half.
    for side in (1, -1):
        x = side * (RADIUS - 0.75)
        art.box((x, LENGTH / 2, DECK + 0.45), (0.6, LENGTH - 2.0, 0.08), rib)
        for k in range(7):
            y = 1.8 + k * 1.5
            art.box((x, y, DECK + 0.55), (0.52, 0.55, 0.12), pad, bevel=0.04)
            art.box((x + side * 0.28, y, DECK + 1.05), (0.1, 0.55, 0.9), pad, bevel=0.04)
            art.box((x + side * 0.2, y - 0.15, DECK + 1.0), (0.03, 0.06, 0.8), strap)
            art.box((x + side * 0.2, y + 0.15, DECK + 1.0), (0.03, 0.06, 0.8), strap)
    # Lamps along the ceiling, each lighting its stretch of the hold.
    for k in range(4):
        y = 1.5 + k * 3.2
        art.box((0, y, RADIUS - 0.2), (0.5, 1.2, 0.06), lamp)
        light = bpy.data.lights.new("bay_light%d" % k, "POINT")
        light.energy = 70
        light.shadow_soft_size = 0.4
        obj = bpy.data.objects.new("bay_light%d" % k, light)
        obj.location = (0, y, RADIUS - 0.5)
        bpy.context.scene.collection.objects.link(obj)
    # The open ramp: the bright day outside, the ramp's hazard edge at the deck.
    art.box((0, LENGTH + 2.0, 0), (2 * RADIUS + 1, 0.1, 2 * RADIUS + 1), daylight)
    art.box((0, LENGTH - 0.05, DECK + 0.02), (2.2, 0.12, 0.06), art.material("ramp_edge", (0.85, 0.6, 0.05)))


def camera():
    data = bpy.data.cameras.new("bay")
    data.lens = 16
    data.sensor_fit = "HORIZONTAL"
    cam = bpy.data.objects.new("bay", data)
    cam.location = (0, 0.3, 0.35)
    cam.rotation_euler = (R(88), 0, 0)
    bpy.context.scene.collection.objects.link(cam)
    bpy.context.scene.camera = cam


def soften(image):
    """Averages each pixel with its eight neighbours, dimmed: the render's grain would be magnified fourfold,
    and would make the file large. Works on the picture's stored (display) values."""
    w, h = image.size
    src = list(image.pixels)
    out = src[:]
    for y in range(h):
        for x in range(w):
            for c in range(3):
                total = 0.0
                for dy in (-1, 0, 1):
                    yy = min(max(y + dy, 0), h - 1)
                    for dx in (-1, 0, 1):
                        xx = min(max(x + dx, 0), w - 1)
                        total += src[(yy * w + xx) * 4 + c]
                out[(y * w + x) * 4 + c] = DIM * total / 9.0
    image.pixels[:] = out


def main():
    folder = art.assets_folder()
    out = os.environ.get("ART_PREVIEW") or folder
    stems = []
    for row in art.worksheet(os.path.join(folder, "aircrafts.xml")):
        name = row.get("SEQBackground", "")
        if name.startswith("ui_screens/ui_soldierequip/") and name not in stems:
            stems.append(name)
    count = 0
    for name in stems:
        if os.environ.get("ART_ONLY", "") not in name:
            continue
        scene = art.reset(samples=48)
        scene.cycles.max_bounces = 2
        scene.render.film_transparent = False
        scene.world.node_tree.nodes["Background"].inputs[1].default_value = 0.05
        # Indoors: no sun through the hull.
        for obj in list(scene.objects):
            if obj.type == "LIGHT":
                bpy.data.objects.remove(obj, do_unlink=True)
        stem = os.path.basename(name)
        bay(HUES.get(stem, HUES["carrack"]))
        camera()
        path = os.path.join(out, name + ".png")
        art.render(path, WIDTH // SCALE, HEIGHT // SCALE)
        image = bpy.data.images.load(path)
        soften(image)
        image.scale(WIDTH, HEIGHT)
        view = scene.view_settings
        view.view_transform, view.look = "Standard", "None"
        scene.render.image_settings.color_mode = "RGB"
        image.save_render(path, scene=scene)
        bpy.data.images.remove(image)
        count += 1
    art.report("troop bays", count)


if __name__ == "__main__":
    main()
