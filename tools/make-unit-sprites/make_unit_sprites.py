#!/usr/bin/env python3
"""Draws the soldiers' sprite sets, their shadow set, the drop pod and the healing and zombify effects.

Usage: tools/make-unit-sprites/make_unit_sprites.py [assets folder]   (default: the repository's assets/)

Every set is a tile-object definition "<set>_spectre.xml" whose one state lists an animation per action and
facing; each animation is a small XML file beside a frame sheet in the folder "<set>/":
  units/skarvelan/none/soldier                     the last-resort soldier, unarmed
  units/skarvelan/armour.basic/weapon.rifle/soldier the basic armour showing a rifle
  units/alien/none/soldier, units/civilian/none/soldier, units/friendlyaitroops/none/soldier
                                                   the last-resort figures of aliens, civilians and
                                                   friendly troops
  units/skarvelan/<armour>/none/soldier             each armour with a gun, for weapons without a set
  units/alien/<race>/<rank>/none/soldier           each alien race (some ranks share another's frames)
  units/shadow                                     the shadow set ("shadow_<facing>" animations; the shell's
                                                   units/shadow_*.xml keep their own names)
  units/halberd_pod                                the drop pod
  tiles/healing_glow, tiles/psi_zombify            the one-shot effects the configuration names
  tiles/psi_fear, tiles/psi_paralyse, tiles/psi_mindcontrol, tiles/psi_bezerk
                                                   the effects of the aliens' psionic powers
The soldiers', aliens', civilians' and friendly troops' sheets are rendered by render_unit_sprites.py and the drop
pod's by render_drop_pods.py (Blender, run by hand, the sheets committed) in the layout written here; this script keeps them and draws its own flat
figures only with "--flat" or where a sheet is missing. A flat figure is 32 x 48: a coloured body, a head, and a
dot on the side it faces; kneeling figures are shorter, hovering ones float higher. Frames step a little so that
playback shows. Nothing is taken from elsewhere.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "make-ui-pictures"))
from make_ui_pictures import clamp, write_png  # noqa: E402

SUFFIXES = ["D", "DK", "K", "EK", "E", "ENY", "NY", "DNY"]
# The screen direction a facing looks toward, in degrees counter-clockwise from the right.
FACING_ANGLES = [225, 270, 315, 0, 45, 90, 135, 180]
FRAME_W = 32
FRAME_H = 48
FRAMES = 3
# Action prefixes: (prefix, kneeling, hovering, falls over).
ACTIONS = [
    ("idle_", False, False, False), ("crouchidle_", True, False, False), ("walk_", False, False, False),
    ("crouch_", True, False, False), ("up_", False, False, False), ("grenade_", False, False, False),
    ("crouchgrenade_", True, False, False), ("injured_", False, False, False),
    ("crouchinjured_", True, False, False), ("singleshot_", False, False, False),
    ("crouchsingleshot_", True, False, False), ("burstshot_", False, False, False),
    ("crouchburstshot_", True, False, False), ("vault_", False, False, False), ("hover_", False, True, False),
    ("prehover_", False, True, False), ("posthover_", False, True, False), ("hoverglow_", False, True, False),
    ("death_", False, False, True),
]
SOLDIER_SETS = [
    ("units/skarvelan/none/soldier", (120, 130, 110), False),
    ("units/skarvelan/armour.basic/weapon.rifle/soldier", (70, 100, 150), True),
    # The last-resort figures of the AI's sides, each in its own colour.
    ("units/alien/none/soldier", (110, 160, 90), False),
    ("units/civilian/none/soldier", (180, 150, 110), False),
    ("units/friendlyaitroops/none/soldier", (90, 110, 130), True),
    # Each armour's set for any weapon without one of its own, so that a soldier keeps the armour worn.
    ("units/skarvelan/armour.plated/none/soldier", (96, 110, 90), True),
    ("units/skarvelan/armour.aurelite/none/soldier", (210, 160, 40), True),
    ("units/skarvelan/armour.exosuit/none/soldier", (140, 146, 156), True),
    # The aliens race by race ("units/alien/<race>/<rank>/none/soldier", the crews' race and rank).
    ("units/alien/korrath/brute/none/soldier", (78, 110, 64), True),
    ("units/alien/korrath/warlord/none/soldier", (110, 30, 24), True),
    ("units/alien/korrath/hound/none/soldier", (70, 100, 58), False),
    ("units/alien/velari/warrior/none/soldier", (40, 52, 110), True),
    ("units/alien/velari/officer/none/soldier", (90, 40, 110), True),
    ("units/alien/mechanoid/sentinel/none/soldier", (46, 76, 56), False),
    ("units/alien/mechanoiddrone/drone/none/soldier", (46, 76, 56), False),
    ("units/alien/ravager/ravager/none/soldier", (110, 40, 44), False),
]
# Sets that look like another: only their definition is written, naming the other set's animations, so the
# frame sheet is stored once.
SHARED_SETS = [
    ("units/skarvelan/armour.basic/none/soldier", "units/skarvelan/armour.basic/weapon.rifle/soldier"),
    ("units/alien/velari/scout/none/soldier", "units/alien/velari/warrior/none/soldier"),
    ("units/alien/mechanoid/overseer/none/soldier", "units/alien/mechanoid/sentinel/none/soldier"),
    ("units/alien/ravager/ravageralpha/none/soldier", "units/alien/ravager/ravager/none/soldier"),
]


def figure(colour, facing, frame, kneeling, hovering, fallen, rifle, glow):
    """pixel(x, y) of one frame."""
    angle = math.radians(FACING_ANGLES[facing])
    lift = 6 if hovering else 0
    bob = frame  # a pixel per frame, so that frames differ
    top = 22 if kneeling else 8
    top -= lift
    bottom = FRAME_H - 2 - lift

    def pixel(x, y):
        cx = FRAME_W / 2
        if glow:
            d = math.hypot(x + 0.5 - cx, y + 0.5 - (bottom + 1))
            return (255, 200, 80, clamp(200 - d * 40 - frame * 30)) if d < 5 else (0, 0, 0, 0)
        if fallen:
            if bottom - 8 <= y <= bottom and 4 + bob <= x <= FRAME_W - 5:
                return colour + (255,)
            return (0, 0, 0, 0)
        head_y = top + 5 + bob
        if math.hypot(x + 0.5 - cx, y + 0.5 - head_y) <= 5:
            dot_x = cx + math.cos(angle) * 3.5
            dot_y = head_y - math.sin(angle) * 2.5
            if math.hypot(x + 0.5 - dot_x, y + 0.5 - dot_y) <= 1.5:
                return (250, 250, 250, 255)
            return (230, 190, 160, 255)
        if top + 10 + bob <= y <= bottom and abs(x + 0.5 - cx) <= 6:
            shade = 1.0 - 0.3 * ((y - top) / max(1, bottom - top))
            return tuple(clamp(c * shade) for c in colour) + (255,)
        if rifle and abs(y - (top + 16 + bob)) <= 1:
            reach = cx + math.cos(angle) * 14
            if min(cx, reach) <= x + 0.5 <= max(cx, reach):
                return (40, 40, 40, 255)
        return (0, 0, 0, 0)
    return pixel


# Frames per row of a sheet: one action in every facing.
COLUMNS = len(SUFFIXES) * FRAMES


def sheet_size(count):
    columns = min(count, COLUMNS)
    return FRAME_W * columns, FRAME_H * ((count + columns - 1) // columns)


def write_sheet(path, frames):
    """frames: list of pixel functions, laid out in rows of COLUMNS."""
    width, height = sheet_size(len(frames))
    columns = width // FRAME_W

    def pixel(x, y):
        index = (y // FRAME_H) * columns + x // FRAME_W
        return frames[index](x % FRAME_W, y % FRAME_H) if index < len(frames) else (0, 0, 0, 0)
    write_png(path, width, height, pixel)


def write_animation(path, name, sheet, size, first, count, regy, loop):
    columns = size[0] // FRAME_W
    frames = "\n".join(
        '    <frame name="f%d" x="%d" y="%d" w="%d" h="%d" regx="%d" regy="%d"/>'
        % (i + 1, ((first + i) % columns) * FRAME_W, ((first + i) // columns) * FRAME_H, FRAME_W, FRAME_H,
           FRAME_W // 2, regy) for i in range(count))
    keys = "\n".join('    <keyframe%s frame="%d"/>' % (' name="start"' if i == 0 else "", i + 1)
                     for i in range(count))
    if loop:
        keys += '\n    <keyframe jumpto="start"/>'
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<!-- Drawn by tools/make-unit-sprites. -->\n'
                  '<animation name="%s" source="tools/make-unit-sprites">\n'
                  '  <img name="%s" w="%d" h="%d"/>\n  <framelist>\n%s\n  </framelist>\n'
                  '  <timeline name="main" frametime="120">\n%s\n  </timeline>\n</animation>\n'
                  % (name, sheet, size[0], size[1], frames, keys))


def write_definition(path, ident, comment, anims, pivot_y):
    lines = "\n".join('    <anim anim="%s" src="%s"/>' % (a, s) for a, s in anims)
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<!-- %s Drawn by tools/make-unit-sprites. -->\n'
                  '<spectre id="%s" width="1" height="1">\n'
                  '  <state id="default" name="%s" pivotX="%d" pivotY="%d" pathScore="1" visibilityScore="1"'
                  ' bulletScore="1">\n%s\n  </state>\n</spectre>\n'
                  % (comment, ident, ident, FRAME_W // 2, pivot_y, lines))


def make_set(assets, set_name, comment, sheet_frames, animations, pivot_y, rendered=False):
    """animations: list of (name, first frame, count, loop); sheet_frames: the pixel functions. A rendered
    set's sheet is left as render_unit_sprites.py made it, unless "--flat" is given or there is none yet."""
    folder = os.path.join(assets, set_name)
    os.makedirs(folder, exist_ok=True)
    sheet = os.path.basename(set_name) + ".png"
    if not rendered or FLAT or not os.path.exists(os.path.join(folder, sheet)):
        write_sheet(os.path.join(folder, sheet), sheet_frames)
    size = sheet_size(len(sheet_frames))
    anims = []
    for name, first, count, loop in animations:
        write_animation(os.path.join(folder, name + ".xml"), name, sheet, size, first, count, pivot_y, loop)
        anims.append((name, set_name + "/" + name))
    write_definition(os.path.join(assets, set_name + "_spectre.xml"), os.path.basename(set_name), comment,
                     anims, pivot_y)


FLAT = "--flat" in sys.argv


def main():
    args = [a for a in sys.argv[1:] if a != "--flat"]
    assets = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    for set_name, colour, rifle in SOLDIER_SETS:
        frames, animations = [], []
        for prefix, kneeling, hovering, fallen in ACTIONS:
            for facing, suffix in enumerate(SUFFIXES):
                first = len(frames)
                glow = prefix == "hoverglow_"
                for frame in range(FRAMES):
                    frames.append(figure(colour, facing, frame, kneeling, hovering, fallen, rifle, glow))
                loop = prefix in ("idle_", "crouchidle_", "walk_", "hover_", "hoverglow_")
                animations.append((prefix + suffix, first, FRAMES, loop))
        make_set(assets, set_name, "A soldier's sprite set.", frames, animations, FRAME_H - 2, rendered=True)
        names = [name for name, _, _, _ in animations]
    for set_name, source in SHARED_SETS:
        os.makedirs(os.path.dirname(os.path.join(assets, set_name)), exist_ok=True)
        write_definition(os.path.join(assets, set_name + "_spectre.xml"), os.path.basename(set_name),
                         "A soldier's sprite set, drawn as " + source + ".",
                         [(name, source + "/" + name) for name in names], FRAME_H - 2)

    def shadow(facing, frame):
        def pixel(x, y):
            dx = (x + 0.5 - FRAME_W / 2) / 12
            dy = (y + 0.5 - (FRAME_H - 6)) / 5
            return (0, 0, 0, 110) if dx * dx + dy * dy <= 1 else (0, 0, 0, 0)
        return pixel
    make_set(assets, "units/shadow", "The shadow under a unit, one animation per facing.",
             [shadow(f, 0) for f in range(8)], [("shadow_" + s, i, 1, False) for i, s in enumerate(SUFFIXES)],
             FRAME_H - 6)

    def pod(x, y):
        cx = FRAME_W / 2
        if abs(x + 0.5 - cx) <= 12 - max(0, 20 - y) * 0.6 and 8 <= y <= FRAME_H - 3:
            return (90, 90, 100, 255) if y % 8 else (60, 60, 70, 255)
        return (0, 0, 0, 0)
    make_set(assets, "units/halberd_pod", "The drop pod a soldier arrives in.", [pod],
             [("main", 0, 1, False)], FRAME_H - 2, rendered=True)

    def burst(colour, frame):
        def pixel(x, y):
            d = math.hypot(x + 0.5 - FRAME_W / 2, y + 0.5 - FRAME_H / 2)
            radius = 4 + frame * 4
            return colour + (clamp(220 - frame * 40),) if abs(d - radius) <= 2 else (0, 0, 0, 0)
        return pixel
    for name, colour in (("tiles/healing_glow", (120, 240, 140)), ("tiles/psi_zombify", (170, 90, 200))):
        make_set(assets, name, "A one-shot effect on a unit's tile.", [burst(colour, f) for f in range(4)],
                 [("main", 0, 4, False)], FRAME_H // 2)

    # A psionic power's effect: rings that close in on the target, then a flash in the middle.
    def converge(colour, frame):
        def pixel(x, y):
            d = math.hypot(x + 0.5 - FRAME_W / 2, y + 0.5 - FRAME_H / 2)
            if frame == 4:
                return colour + (clamp(240 - int(d) * 30),) if d <= 6 else (0, 0, 0, 0)
            radius = 14 - frame * 3
            return colour + (clamp(120 + frame * 30),) if abs(d - radius) <= 1.5 else (0, 0, 0, 0)
        return pixel
    for name, colour in (("tiles/psi_fear", (230, 200, 60)), ("tiles/psi_paralyse", (90, 170, 240)),
                         ("tiles/psi_mindcontrol", (200, 80, 220)), ("tiles/psi_bezerk", (240, 70, 50))):
        make_set(assets, name, "A psionic power's one-shot effect on its target's tile.",
                 [converge(colour, f) for f in range(5)], [("main", 0, 5, False)], FRAME_H // 2)


if __name__ == "__main__":
    main()
