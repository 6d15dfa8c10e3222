"""The battle HUD's hand, quick-throw and unit-strip pictures, drawn from plain shapes (called by
make_ui_pictures.py). The names come from the data, so a new weapon or ammunition gets its pictures when this
runs again:

  weapons_gc.xml, vehicleweapons_gc.xml   every "GUIImage" name: 128 x 64 side view of the weapon on a clear
  "GUIImage"                              ground, and a 64 x 32 copy in the "small" folder beside it
  weapons.xml, ammos.xml                  every "uitextures/equipment/drag_*" picture of an ammunition, rocket,
  "dragTextureName"                       grenade or charge: a 64 x 64 quick-throw picture under
                                          "gui/quickthrowimages/" and a 32 x 32 one under its "small/"
  combathud/unitbutton_*.png              40 x 32 unit-strip button states (normal, pressed, over, toggled): a
                                          steel plate with a lighter rim, lit under the mouse, an amber rim
                                          when pressed, a green one when chosen
  combathud/weaponbutton_*.png,           140 x 104 and 286 x 104 weapon button states (the narrow hand buttons
  weaponbutton_wide_*.png                 and the wide one), drawn like the unit buttons with a thin rim
  combathud/quickthrowbutton_*.png        94 x 64 quick-throw button states (normal, pressed, over): a dark
                                          panel with a small round grenade in its corner
  combathud/miniportrait_popup.png        32 x 32 background of the mini-portrait pop-up, stretched: a 3-pixel
                                          light rim round a half-transparent dark middle
  combathud/miniportrait_frame.png        32 x 32 frame round the portrait, stretched: a 2-pixel amber rim,
                                          clear inside
The button pictures have the sizes the layout gives the buttons at its smallest scale, so that a button
scaled with the display keeps its size. The weapon and quick-throw pictures are rendered by render_hud_weapons.py
(Blender, run by hand, the pictures committed); a rendered one stays unless "--flat" is given.
"""
import math
import os
import re

WEAPON_W, WEAPON_H = 128, 64
QUICK_THROW = 64
EQUIPMENT_PICTURE = re.compile(r"uitextures/equipment/(drag_(?:ammo|rocket|grenade|charge)[a-z_]*)")
GUI_IMAGE = re.compile(r'<GUIImage name="([^"]+)"')


def _box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def _disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


# Side views in a 1 x 0.5 frame (u across, v down): the parts of each kind of weapon as boxes and discs.
def _gun(u, v, barrel_end, stock, thick):
    body = _box(u, v, 0.25, 0.22, 0.7, 0.22 + thick)
    barrel = _box(u, v, 0.7, 0.25, barrel_end, 0.25 + thick * 0.35)
    grip = _box(u, v, 0.36, 0.22 + thick, 0.44, 0.42)
    butt = stock and _box(u, v, 0.05, 0.24, 0.25, 0.22 + thick * 0.9)
    return body or barrel or grip or butt


SHAPES = (
    ("pistol", lambda u, v: _box(u, v, 0.3, 0.18, 0.72, 0.27) or _box(u, v, 0.3, 0.27, 0.42, 0.44)),
    ("scattergun", lambda u, v: _gun(u, v, 0.97, True, 0.12) or _box(u, v, 0.7, 0.33, 0.9, 0.36)),
    ("rifle", lambda u, v: _gun(u, v, 0.95, True, 0.1)),
    ("launcher", lambda u, v: _box(u, v, 0.05, 0.16, 0.95, 0.3) or _box(u, v, 0.4, 0.3, 0.48, 0.44)),
    ("rockets", lambda u, v: any(_box(u, v, 0.1, t, 0.9, t + 0.07) for t in (0.1, 0.2, 0.3))),
    ("howitzer", lambda u, v: _box(u, v, 0.05, 0.22, 0.95, 0.3) or _disc(u, v, 0.2, 0.3, 0.12)),
    ("cannon", lambda u, v: _box(u, v, 0.05, 0.18, 0.45, 0.36) or _box(u, v, 0.45, 0.24, 0.97, 0.3)),
    ("mg", lambda u, v: _gun(u, v, 0.97, False, 0.09) or _box(u, v, 0.45, 0.31, 0.5, 0.46)),
    ("arclance", lambda u, v: _gun(u, v, 0.92, True, 0.1) or _disc(u, v, 0.92, 0.27, 0.06)),
    ("lance", lambda u, v: _gun(u, v, 0.97, False, 0.08) or _disc(u, v, 0.93, 0.27, 0.05)),
    ("plasmacaster", lambda u, v: _gun(u, v, 0.85, True, 0.14) or _disc(u, v, 0.55, 0.29, 0.09)),
    ("magdriver", lambda u, v: _gun(u, v, 0.98, True, 0.12) or _box(u, v, 0.72, 0.2, 0.98, 0.22)),
    ("flamethrower", lambda u, v: _gun(u, v, 0.9, False, 0.1) or _disc(u, v, 0.32, 0.38, 0.09)),
    ("blade", lambda u, v: _box(u, v, 0.1, 0.22, 0.3, 0.28) or (_box(u, v, 0.3, 0.2, 0.95, 0.3)
                                                                 and v - 0.2 < (0.95 - u) * 0.4)),
    ("medkit", lambda u, v: _box(u, v, 0.3, 0.08, 0.7, 0.42)),
    ("shield", lambda u, v: _box(u, v, 0.3, 0.04, 0.7, 0.46) and abs(u - 0.5) < 0.2 - max(0, v - 0.3)),
    ("charge", lambda u, v: _box(u, v, 0.28, 0.12, 0.72, 0.4) or _box(u, v, 0.45, 0.04, 0.55, 0.12)),
    ("flare", lambda u, v: _box(u, v, 0.42, 0.08, 0.58, 0.44) or _disc(u, v, 0.5, 0.08, 0.06)),
    ("grenade", lambda u, v: _disc(u, v, 0.5, 0.28, 0.17) or _box(u, v, 0.45, 0.06, 0.58, 0.12)),
    ("ammo", lambda u, v: _box(u, v, 0.36, 0.06, 0.64, 0.44)),
)

# Colours by word in the picture's name; the first that matches wins.
COLOURS = (
    ("flash", (235, 235, 150)),
    ("stungas", (120, 200, 120)),
    ("frag", (110, 140, 90)),
    ("flare", (230, 90, 60)),
    ("medkit", (230, 230, 230)),
    ("aurelite", (200, 120, 230)),
    ("plasma", (110, 220, 200)),
    ("arc", (120, 170, 240)),
    ("mag", (190, 160, 120)),
    ("charge", (200, 150, 60)),
    ("shield", (150, 170, 190)),
)
PLAIN = (170, 175, 180)


def shape_of(name):
    for word, shape in SHAPES:
        if word in name:
            return shape
    return SHAPES[-1][1]


def colour_of(name):
    for word, colour in COLOURS:
        if word in name:
            return colour
    return PLAIN


def silhouette(name, width, height):
    """The shape scaled into the picture; a 1-pixel darker edge keeps it readable on any button."""
    shape, colour = shape_of(name), colour_of(name)
    edge = tuple(c // 3 for c in colour)

    def inside(x, y):
        return shape((x + 0.5) / width, (y + 0.5) / width)

    def pixel(x, y):
        if inside(x, y):
            shade = 1.0 - 0.35 * y / height
            return tuple(int(c * shade) for c in colour) + (255,)
        if any(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            return edge + (255,)
        return (0, 0, 0, 0)

    return pixel


def quick_throw(name, size):
    """The middle half of the side-view frame, where grenades, charges and clips lie, as a square."""
    kind = next((word for word in ("grenade", "charge") if word in name), "ammo")
    shape, colour = shape_of(kind), colour_of(name)
    edge = tuple(c // 3 for c in colour)

    def inside(x, y):
        return shape(0.25 + 0.5 * (x + 0.5) / size, 0.5 * (y + 0.5) / size)

    def pixel(x, y):
        if inside(x, y):
            return tuple(int(c * (1.0 - 0.3 * y / size)) for c in colour) + (255,)
        if any(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            return edge + (255,)
        return (0, 0, 0, 0)

    return pixel


def plate(width, height, rim, fill, rim_width=2):
    def pixel(x, y):
        if min(x, y, width - 1 - x, height - 1 - y) < rim_width:
            return rim
        return fill

    return pixel


def grenade_button(rim, fill):
    base = plate(94, 64, rim, fill)

    def pixel(x, y):
        if math.hypot(x + 0.5 - 82, y + 0.5 - 13) <= 6:
            return (110, 140, 90, 255)
        if 80 <= x <= 84 and 3 <= y <= 6:
            return (160, 160, 160, 255)
        return base(x, y)

    return pixel


def small_variant(path):
    """"a/b/c" becomes "a/b/small/c"; a name without a folder goes under "small/"."""
    folder, _, name = path.rpartition("/")
    return (folder + "/small/" if folder else "small/") + name


def _read(assets, name):
    with open(os.path.join(assets, name), encoding="utf-8") as handle:
        return handle.read()


def write_hud_hand_pictures(write_png, p, assets, flat=False):
    def unless_rendered(path, width, height, pixel):
        if flat or not os.path.exists(path):
            write_png(path, width, height, pixel)

    for table in ("weapons_gc.xml", "vehicleweapons_gc.xml"):
        for image in sorted(set(GUI_IMAGE.findall(_read(assets, table)))):
            stem = image.rpartition("/")[2]
            unless_rendered(p(image + ".png"), WEAPON_W, WEAPON_H, silhouette(stem, WEAPON_W, WEAPON_H))
            unless_rendered(p(small_variant(image) + ".png"), WEAPON_W // 2, WEAPON_H // 2,
                            silhouette(stem, WEAPON_W // 2, WEAPON_H // 2))
    names = set()
    for table in ("weapons.xml", "ammos.xml"):
        names.update(EQUIPMENT_PICTURE.findall(_read(assets, table)))
    for name in sorted(names):
        unless_rendered(p("gui", "quickthrowimages", name + ".png"), QUICK_THROW, QUICK_THROW,
                        quick_throw(name, QUICK_THROW))
        unless_rendered(p("gui", "quickthrowimages", "small", name + ".png"), QUICK_THROW // 2,
                        QUICK_THROW // 2, quick_throw(name, QUICK_THROW // 2))
    states = {
        "normal": ((120, 130, 140, 255), (45, 52, 60, 235)),
        "over": ((170, 185, 200, 255), (65, 75, 88, 235)),
        "pressed": ((230, 150, 40, 255), (35, 40, 46, 235)),
        "toggled": ((80, 220, 90, 255), (45, 60, 50, 235)),
    }
    for state, (rim, fill) in states.items():
        write_png(p("combathud", "unitbutton_" + state + ".png"), 40, 32, plate(40, 32, rim, fill))
        write_png(p("combathud", "weaponbutton_" + state + ".png"), 140, 104, plate(140, 104, rim, fill, 1))
        write_png(p("combathud", "weaponbutton_wide_" + state + ".png"), 286, 104, plate(286, 104, rim, fill, 1))
    for state in ("normal", "over", "pressed"):
        rim, fill = states[state]
        write_png(p("combathud", "quickthrowbutton_" + state + ".png"), 94, 64, grenade_button(rim, fill))
    write_png(p("combathud", "miniportrait_popup.png"), 32, 32,
              plate(32, 32, (190, 200, 210, 255), (20, 24, 30, 215), 3))
    write_png(p("combathud", "miniportrait_frame.png"), 32, 32,
              plate(32, 32, (230, 150, 40, 255), (0, 0, 0, 0)))
