"""The shared scaffold of the rendered pictures: one light, one palette and three camera kinds.

Every `tools/make-*/render_*.py` script runs inside Blender (an art tool only; the build and the tests never
need it, the rendered PNGs are committed):

    nice -n 10 blender -b -t 2 -P tools/make-building-pictures/render_buildings.py -- [assets folder]

and imports this module to build its models from primitives, point one of the cameras at them and write
PNGs at the names and sizes the data already uses. Renders are small Cycles renders on the CPU (few samples,
transparent film), so that the whole set takes minutes.

Cameras:
  top_down(w, h)            orthographic, straight down, framing w x h metres: the base grid's cells
  three_quarter(size)       orthographic, from the front-left and 30 degrees above: portraits, encyclopedia,
                            purchase and hangar pictures
  battle_iso(size)          the battle's projection (a 2:1 isometric view, 30 degrees above, 45 degrees round)
"""
import math
import os
import sys
import time

import bpy

# The palette all pictures share: base colours (linear RGB) with their roughness and metalness.
PALETTE = {
    "concrete": ((0.32, 0.33, 0.34), 0.85, 0.0),
    "concrete_dark": ((0.14, 0.15, 0.16), 0.9, 0.0),
    "steel": ((0.42, 0.45, 0.50), 0.35, 0.8),
    "steel_dark": ((0.10, 0.11, 0.13), 0.4, 0.7),
    "hull": ((0.30, 0.34, 0.40), 0.4, 0.5),
    "hull_light": ((0.55, 0.58, 0.62), 0.4, 0.4),
    "glass": ((0.05, 0.25, 0.45), 0.1, 0.2),
    "accent": ((0.80, 0.45, 0.05), 0.5, 0.1),
    "accent_blue": ((0.05, 0.30, 0.80), 0.5, 0.1),
    "alien_hull": ((0.18, 0.30, 0.22), 0.25, 0.7),
    "alien_glow": ((0.20, 1.00, 0.55), 0.5, 0.0),
    "alien_skin": ((0.30, 0.40, 0.28), 0.6, 0.0),
    "alien_skin_grey": ((0.38, 0.38, 0.42), 0.6, 0.0),
    "wood": ((0.28, 0.16, 0.07), 0.8, 0.0),
    "scaffold": ((0.55, 0.40, 0.08), 0.6, 0.3),
    "grass": ((0.10, 0.22, 0.05), 0.9, 0.0),
    "cloth": ((0.12, 0.16, 0.10), 0.9, 0.0),
    "cloth_white": ((0.75, 0.75, 0.72), 0.9, 0.0),
    "cloth_blue": ((0.08, 0.12, 0.25), 0.9, 0.0),
    "armour": ((0.20, 0.24, 0.20), 0.5, 0.3),
    "armour_heavy": ((0.30, 0.30, 0.34), 0.4, 0.6),
    "hair_dark": ((0.03, 0.02, 0.015), 0.7, 0.0),
    "hair_brown": ((0.12, 0.06, 0.025), 0.7, 0.0),
    "hair_fair": ((0.45, 0.32, 0.14), 0.7, 0.0),
    "hair_red": ((0.30, 0.07, 0.02), 0.7, 0.0),
    "hair_grey": ((0.35, 0.35, 0.35), 0.7, 0.0),
    "eye": ((0.01, 0.01, 0.01), 0.2, 0.0),
}
# Skin tones for faces, light to dark.
SKIN_TONES = [(0.80, 0.55, 0.42), (0.70, 0.45, 0.32), (0.55, 0.33, 0.22), (0.36, 0.20, 0.12), (0.20, 0.11, 0.07)]

_materials = {}
_started = time.time()


def assets_folder():
    """The assets folder named after `--` on Blender's command line, else the repository's assets/."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if argv:
        return os.path.abspath(argv[0])
    return os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))


def reset(samples=24):
    """An empty scene with the shared render settings, light and sky."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.cycles.use_denoising = False
    scene.cycles.max_bounces = 4
    scene.cycles.sample_clamp_indirect = 2.0
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 2
    scene.render.film_transparent = True
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.compression = 100
    scene.render.resolution_percentage = 100
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "Medium High Contrast"
    world = bpy.data.worlds.new("sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0.55, 0.62, 0.75, 1)
    world.node_tree.nodes["Background"].inputs[1].default_value = 0.55
    scene.world = world
    sun = bpy.data.lights.new("sun", "SUN")
    sun.energy = 3.2
    sun.angle = math.radians(8)
    obj = bpy.data.objects.new("sun", sun)
    obj.rotation_euler = (math.radians(40), math.radians(-10), math.radians(-35))
    scene.collection.objects.link(obj)
    return scene


def fill_light(azimuth, elevation, energy=1.2):
    """A second, softer sun from the given side (same angles as the cameras), to lift the shadowed side."""
    fill = bpy.data.lights.new("fill", "SUN")
    fill.energy = energy
    fill.angle = math.radians(30)
    obj = bpy.data.objects.new("fill", fill)
    obj.rotation_euler = (math.radians(90 - elevation), 0, math.radians(azimuth))
    bpy.context.scene.collection.objects.link(obj)
    return obj


def material(name, colour=None, roughness=None, metallic=None, emission=0.0):
    """A palette material, or one of the given colour; made once per scene."""
    key = (name, colour, roughness, metallic, emission)
    if key in _materials:
        return _materials[key]
    base, rough, metal = PALETTE.get(name, ((0.5, 0.5, 0.5), 0.6, 0.0))
    colour = colour or base
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1)
    bsdf.inputs["Roughness"].default_value = rough if roughness is None else roughness
    bsdf.inputs["Metallic"].default_value = metal if metallic is None else metallic
    if emission or name == "alien_glow":
        bsdf.inputs["Emission"].default_value = (*colour, 1)
        bsdf.inputs["Emission Strength"].default_value = emission or 2.0
    _materials[key] = mat
    return mat


def _finish(obj, mat, bevel=0.0, smooth=False):
    if mat is not None:
        obj.data.materials.append(material(mat) if isinstance(mat, str) else mat)
    if bevel > 0:
        mod = obj.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = 2
    if smooth:
        for poly in obj.data.polygons:
            poly.use_smooth = True
    return obj


def box(location, size, mat, bevel=0.0, rotation=(0, 0, 0)):
    """A box of size (x, y, z) whose centre is at location."""
    bpy.ops.mesh.primitive_cube_add(size=1, location=location, rotation=rotation)
    obj = bpy.context.active_object
    obj.scale = size
    bpy.ops.object.transform_apply(scale=True)
    return _finish(obj, mat, bevel)


def cylinder(location, radius, depth, mat, vertices=24, rotation=(0, 0, 0), bevel=0.0, radius2=None):
    """A cylinder (a cone when radius2 is given) standing on its axis through location."""
    if radius2 is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth, location=location,
                                            rotation=rotation)
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=vertices, radius1=radius, radius2=radius2, depth=depth,
                                        location=location, rotation=rotation)
    return _finish(bpy.context.active_object, mat, bevel, smooth=True)


def sphere(location, radius, mat, scale=(1, 1, 1), segments=24):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=segments // 2, radius=radius,
                                         location=location)
    obj = bpy.context.active_object
    obj.scale = scale
    return _finish(obj, mat, smooth=True)


def torus(location, major, minor, mat, rotation=(0, 0, 0)):
    bpy.ops.mesh.primitive_torus_add(major_radius=major, minor_radius=minor, location=location,
                                     rotation=rotation, major_segments=32, minor_segments=10)
    return _finish(bpy.context.active_object, mat, smooth=True)


def clear_objects():
    """Removes every mesh, keeping the camera, the light and the sky, for the next picture."""
    for obj in list(bpy.context.scene.objects):
        if obj.type == "MESH":
            bpy.data.objects.remove(obj, do_unlink=True)


def _camera(name, location, rotation, ortho_scale):
    scene = bpy.context.scene
    cam = bpy.data.objects.get(name)
    if cam is None:
        data = bpy.data.cameras.new(name)
        data.type = "ORTHO"
        data.clip_end = 500
        cam = bpy.data.objects.new(name, data)
        scene.collection.objects.link(cam)
    cam.location = location
    cam.rotation_euler = rotation
    cam.data.ortho_scale = ortho_scale
    scene.camera = cam
    return cam


def top_down(width, height, centre=(0, 0)):
    """Straight down on a width x height rectangle (metres), framing it exactly."""
    # The orthographic scale spans the picture's longer side, whose proportions match width x height.
    return _camera("top", (centre[0], centre[1], 50), (0, 0, 0), max(width, height))


def _orbit(elevation, azimuth, size, target):
    distance = 60
    el, az = math.radians(elevation), math.radians(azimuth)
    location = (target[0] + distance * math.cos(el) * math.sin(az),
                target[1] - distance * math.cos(el) * math.cos(az),
                target[2] + distance * math.sin(el))
    return _camera("orbit", location, (math.radians(90) - el, 0, az), size)


def three_quarter(size, target=(0, 0, 0), azimuth=55, elevation=24):
    """From the front-left and above (models face +x), framing an object about `size` metres across."""
    return _orbit(elevation, azimuth, size, target)


def battle_iso(size, target=(0, 0, 0), direction=0):
    """The battle's 2:1 isometric projection; direction 0..7 turns the view in eighths round the target."""
    return _orbit(30, 45 + 45 * direction, size, target)


def fit(width, height, fill=0.9, skip=()):
    """Moves the current camera, keeping its direction, so that every mesh but those named in skip fills
    `fill` of a width x height picture and sits in its middle (orthographic cameras only)."""
    from mathutils import Vector
    scene = bpy.context.scene
    bpy.context.view_layer.update()
    cam = scene.camera
    turn = cam.matrix_world.to_3x3()
    right, up = turn @ Vector((1, 0, 0)), turn @ Vector((0, 1, 0))
    low, high = [1e9, 1e9], [-1e9, -1e9]
    for obj in scene.objects:
        if obj.type != "MESH" or obj.name in skip:
            continue
        for vertex in obj.data.vertices:
            point = obj.matrix_world @ vertex.co
            across = (point.dot(right), point.dot(up))
            low = [min(a, b) for a, b in zip(low, across)]
            high = [max(a, b) for a, b in zip(high, across)]
    spans = [max(h - l, 1e-6) for l, h in zip(low, high)]
    per_metre = fill * min(width / spans[0], height / spans[1])
    cam.data.ortho_scale = max(width, height) / per_metre
    middle = right * ((low[0] + high[0]) / 2) + up * ((low[1] + high[1]) / 2)
    back = turn @ Vector((0, 0, 1))
    cam.location = middle + back * 60
    return per_metre


def render(path, width, height):
    """Renders the scene to path (a PNG, folders made) at width x height pixels."""
    scene = bpy.context.scene
    scene.render.resolution_x = width
    scene.render.resolution_y = height
    os.makedirs(os.path.dirname(path), exist_ok=True)
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def tidy(path, faint=3):
    """Clears the pixels a render leaves all but transparent (alpha below faint/255, colour kept from the sky),
    which only make a large picture's file bigger, and writes it again at full compression."""
    image = bpy.data.images.load(path)
    pixels = list(image.pixels)
    for i in range(3, len(pixels), 4):
        if pixels[i] < faint / 255.0:
            pixels[i - 3:i + 1] = (0.0, 0.0, 0.0, 0.0)
    image.pixels[:] = pixels
    # Written through the scene's output settings (for the compression), with no look on the way out, so the
    # colours come back as they were.
    view = bpy.context.scene.view_settings
    kept = (view.view_transform, view.look)
    view.view_transform, view.look = "Standard", "None"
    image.save_render(path, scene=bpy.context.scene)
    view.view_transform, view.look = kept
    bpy.data.images.remove(image)


def report(label, count):
    print("%s: %d pictures in %.1f s" % (label, count, time.time() - _started))


def worksheet(path):
    """The rows of a spreadsheet table as dicts keyed by the header row (the same reading as the 2D tools)."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "make-stock-pictures"))
    from make_stock_pictures import worksheet as read
    return read(path)
