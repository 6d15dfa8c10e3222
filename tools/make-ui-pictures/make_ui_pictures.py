#!/usr/bin/env python3
"""Draws the game's small start-up pictures into an assets folder.

Usage: tools/make-ui-pictures/make_ui_pictures.py [assets folder]   (default: the repository's assets/)

  uitextures/black.png, white.png, transparent.png   8 x 8 plain pictures stretched over whole windows
  uitextures/frametop.png                             32 x 32 frame: a 4-pixel light rim round a dark panel
  cursor/cursor.png                                   32 x 32 arrow pointer, its tip at (0, 0)
  backgrounds/base.png                                256 x 160 base floor plan shown while a battle loads
  backgrounds/mainmenu.png                            256 x 160 night sky over the curve of the Earth
  units/shadow.png                                    8 frames of 32 x 16: the unit shadows, one per facing
  uitextures/whiteframe_rounded.png                   16 x 16 tooltip frame: white with a grey rim, corners rounded
  vaskpedia/*.png                                     the encyclopedia's entry pictures (vaskpedia_pictures.py)
  uitextures/gsdialog/*.png                           the fifteen pieces of the geoscape dialog frame: background,
                                                      four gold corners, four ornaments, plain and small edges
  uitextures/button_normal.png, button_pressed.png,   24 x 24 button states with a 6-pixel rim: dark blue,
  button_over.png                                     orange when pressed, light blue under the mouse
  uitextures/button_mask.png                          32 x 16 hit mask: a white ellipse on black
  uitextures/progress_fill.png                        8 x 8 plain white fill of a progress bar, tinted when drawn
  uitextures/progress_back.png                        16 x 16 progress bar background: a 2-pixel grey rim round
                                                      a near-black trough
  uitextures/scrollbar.png                            12 x 16 scroll bar: a 1-pixel grey rim round a dark trough
  uitextures/scrollknob.png                           8 x 8 plain light-blue scroll knob, stretched to its size
  uitextures/combobutton.png                          16 x 16 combo-box button: a light arrow pointing down on
                                                      dark blue
  uitextures/combopanel.png                           16 x 16 drop-down panel: a 1-pixel grey rim round a
                                                      dark blue-grey panel
  uitextures/droptarget/highlight.png                 8 x 8 plain white drop-target cell, tinted white or red
  uitextures/sequip/center, centertop, centerleft,    16 x 16 cells of the inventory grids: a dark cell with a faint
  ..., centerbottomright (nine pieces)                grid line, and a bright 2-pixel rim on the sides that lie on
                                                      the grid's edge (top row, left column and so on)
  backgrounds/briefing.png                            320 x 200 room: a grey wall over a brown floor
  uitextures/briefingfigure.png                       48 x 96 standing figure: a dark-blue body under a round head
  uitextures/speechbubble.png                         24 x 24 speech bubble: a 2-pixel dark rim round a white
                                                      middle, its corners rounded
  uitextures/ufobuttons/UFO_<type>[_d][_escorts]     24 x 24 map markers of the alien craft, one set per craft type
  (.png, _over, _mask, _landed, _landed_over)         (lightscout, fighter, corvette, and Medium before a type is
                                                      known): a saucer pointing up, darker when it heads down
                                                      ("_d"), with two escort dots ("_escorts"), brighter under the
                                                      mouse ("_over"), flat on its legs when landed; the mask is
                                                      the saucer in white on black
  uitextures/interceptorbuttonup, over, down          24 x 24 aircraft marker: a blue arrow pointing up, lighter
                                                      under the mouse, orange when pressed
  uitextures/dropshipbuttonup                         24 x 24 troop carrier marker: a green arrow pointing up
  uitextures/markers/base, city, cityterror,          16 x 16 map marker buttons: a blue square, a white dot, a red
  crashsite, aerialterror, alienbase, waypoint        dot, an orange cross, a red ring, a purple diamond, a small
                                                      yellow dot
  uitextures/markers/namebg                           8 x 8 half-transparent black behind a marker's name
  uitextures/eventmarker.png                          16 x 16 event marker: an orange ring round a white dot
  uitextures/manbar/manbar_<class>/*.png              the geoscape's top bar for the screen height classes 1440,
                                                      1200, 1080, 900, 768 and 640: the clock and money screens,
                                                      their slopes, the narrow bar, the tab strip with the ten
                                                      tab buttons and the speed block with its four buttons
                                                      (each button inactive and active), sized for the class's
                                                      position tables
  aircombatimages/autoresolve_fury,                   120 x 90 pictures of the auto-resolve dialog: an orange burst
  autoresolve_victory, autoresolve_defeat             in a dark sky (an air strike), a light aircraft shape climbing
                                                      through a blue sky (a win), a falling aircraft shape with a
                                                      smoke trail in a red dusk (a loss)
  endings/victory, bankrupt, eradicated               160 x 100 backdrops of the campaign's endings: a gold sun
                                                      rising over a green horizon, an empty grey vault under a
                                                      dull sky, a burning red horizon under a black sky
  cursor/door_icon, tiles/selectTile*, crosshairs,  the battle cursor's marks (listed in battle_cursor_pictures.py)
  accuracy tiles
  aircraft/aircombat/*, aircombatimages/*,        the air-combat screen's marks, throttle, icons and frames
  uitextures/acframe, ...                         (listed in aircombat_pictures.py)
  ui_screens/ui_<tab>/...background[2-4].png        1920 x 940 backdrops of the management screen's tabs (the size
                                                      their content rectangles are given in): a wall in the tab's
                                                      hue over a darker floor, lit more at each of the four
                                                      background levels (level 0 the plain name, 1 to 3 with 2, 3, 4)
  ui_screens/ui_<tab>/..._person[1-4].png             240 x 600 standing figures of the research, workshop,
                                                      personnel and stores tabs, one per background level;
                                                      rendered by render_staff.py, drawn here only when missing
                                                      or with "--flat"
  ui_screens/ui_stores/speechbubble.png               24 x 24 the stores tab's speech bubble
  ui_screens/ui_base/grid_cell.png                    32 x 32 one cell of the base grid: a dark floor with a rim
  uitextures/weaponframe2, blackframe, ...          the aircraft equipment screen's frames and seat icons
                                                      (listed in aircraft_screen_pictures.py)
  uitextures/animation/1x1_anim.png                   32 x 32 placement preview: a half-transparent green square
                                                      with a bright rim
  vehicles/empty.png                                  64 x 40 empty vehicle slot: a faint dashed outline of a hull
                                                      and turret on nothing; rendered by render_vehicle_slots.py,
                                                      drawn here only when missing or with "--flat"
  ui_screens/ui_soldierequip/carrack, lancer, petrel  1920 x 940 troop bays behind the soldier equipment screen,
                                                      one per aircraft type that names one (aircrafts.xml
                                                      "SEQBackground"): a curved hull in the type's hue with ribs,
                                                      a bench along each side and a lit ramp at the back
                                                      (rendered by render_troop_bays.py; drawn here with
                                                      "--flat" or when missing)
  gui/hud/*.png                                       the battle's heads-up display: its background with cut-away
                                                      corners, bars, pop-up and small icons (listed in
                                                      combat_hud_pictures.py)
  combathud/weapons/*, gui/quickthrowimages/*,   the battle HUD's weapon and quick-throw pictures and its
  combathud/*button_*, ...                        button states (listed in hud_hand_pictures.py)
  uitextures/combatdebrief_*                      the debriefing's soldier rows and portrait frame (listed in
                                                  debriefing_pictures.py)
  backgrounds/hiddenmove*.png                     the covers over the battlefield while unseen aliens move
                                                  (listed in hidden_move_pictures.py)
Every picture is drawn here from plain shapes; nothing is taken from elsewhere.
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def clamp(v):
    return max(0, min(255, int(round(v))))


SEQUIP_CELL = 16


def sequip_cell(top, left, bottom, right):
    """One inventory cell; the rim marks the sides on the grid's own edge."""
    def pixel(x, y):
        last = SEQUIP_CELL - 1
        if (top and y < 2) or (left and x < 2) or (bottom and y > last - 2) or (right and x > last - 2):
            return (150, 175, 200, 255)
        if x in (0, last) or y in (0, last):
            return (60, 80, 100, 200)
        return (16, 24, 36, 170)
    return pixel


def write_sequip_cells(p):
    rows = (("top", True, False), ("", False, False), ("bottom", False, True))
    columns = (("left", True, False), ("", False, False), ("right", False, True))
    for row_name, top, bottom in rows:
        for column_name, left, right in columns:
            name = "center" + row_name + column_name
            write_png(p("uitextures", "sequip", name + ".png"), SEQUIP_CELL, SEQUIP_CELL,
                      sequip_cell(top, left, bottom, right))


def frame_top(x, y):
    size = 32
    rim = 4
    edge = min(x, y, size - 1 - x, size - 1 - y)
    if edge == 0:
        return (20, 30, 40, 255)
    if edge < rim:
        return (150, 175, 200, 255)
    return (24, 40, 60, 230)


# The arrow's outline, tip at (0, 0).
ARROW = [(0, 0), (0, 22), (5, 17), (9, 26), (13, 24), (9, 16), (16, 16)]


def in_arrow(x, y):
    px, py = x + 0.5, y + 0.5
    inside = False
    for i in range(len(ARROW)):
        (x1, y1), (x2, y2) = ARROW[i], ARROW[(i + 1) % len(ARROW)]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def cursor(x, y):
    if not in_arrow(x, y):
        return (0, 0, 0, 0)
    border = any(not in_arrow(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    return (10, 10, 10, 255) if border else (240, 240, 240, 255)


def base_plan(x, y):
    # Square rooms on a dark floor, joined by corridors.
    cell = 32
    cx, cy = x % cell, y % cell
    wall = cx in (0, 1) or cy in (0, 1)
    door = (12 <= cx <= 19) or (12 <= cy <= 19)
    if wall and not door:
        return (90, 110, 120, 255)
    shade = 30 + 10 * (((x // cell) + (y // cell)) % 2)
    return (shade, shade + 8, shade + 14, 255)


def star(x, y):
    h = (x * 73856093) ^ (y * 19349663)
    return (h & 0xFFFF) % 97 == 0


def main_menu(x, y):
    width, height = 256, 160
    # The Earth's limb: a large circle whose top shows at the bottom of the picture.
    ex, ey, er = width / 2, height + 260, 340
    d = math.hypot(x + 0.5 - ex, y + 0.5 - ey)
    if d <= er:
        t = (er - d) / 40.0
        return (clamp(20 + 20 * (1 - min(t, 1))), clamp(60 + 50 * (1 - min(t, 1))), clamp(110 + 40 * (1 - min(t, 1))), 255)
    if d <= er + 6:
        glow = 1 - (d - er) / 6.0
        return (clamp(40 + 80 * glow), clamp(70 + 120 * glow), clamp(120 + 120 * glow), 255)
    if star(x, y):
        return (230, 230, 255, 255)
    t = y / height
    return (clamp(4 + 10 * t), clamp(6 + 14 * t), clamp(18 + 30 * t), 255)


SHADOW_W, SHADOW_H = 32, 16
# The shadow leans away from the light a little for each facing: w, e, n, s, nw, ne, sw, se.
SHADOW_OFFSETS = [(-3, 0), (3, 0), (0, -2), (0, 2), (-2, -1), (2, -1), (-2, 1), (2, 1)]


def shadow_sheet(x, y):
    frame = x // SHADOW_W
    fx = x % SHADOW_W
    ox, oy = SHADOW_OFFSETS[frame]
    dx = (fx + 0.5 - (SHADOW_W / 2 + ox)) / 12.0
    dy = (y + 0.5 - (SHADOW_H / 2 + oy)) / 5.0
    r = dx * dx + dy * dy
    if r > 1.0:
        return (0, 0, 0, 0)
    return (0, 0, 0, clamp(110 * (1 - r * r)))


def rounded_frame(x, y):
    size, radius = 16, 4
    # Distance outside the rounded square, measured from the nearest corner circle.
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > radius:
        return (0, 0, 0, 0)
    if d > radius - 1.2:
        return (110, 110, 110, 255)
    return (255, 255, 255, 240)


GOLD = (214, 168, 60, 255)
STEEL = (70, 96, 130, 255)
ORNAMENT = (150, 120, 60, 255)
# The frame is 12 pixels deep; corners and ornaments carry a dark dot so that their orientation shows.
FRAME = 12


def corner(dot_x, dot_y):
    def pixel(x, y):
        if abs(x - dot_x) <= 1 and abs(y - dot_y) <= 1:
            return (40, 30, 10, 255)
        return GOLD
    return pixel


def edge(horizontal):
    def pixel(x, y):
        across = y if horizontal else x
        return (90, 120, 160, 255) if across in (0, FRAME - 1) else STEEL
    return pixel


def ornament(x, y):
    if 4 <= x <= 15 and 4 <= y <= 7:
        return GOLD
    return ORNAMENT


def dialog_background(x, y):
    return (16, 24, 40, 235)


def button_state(rim, fill):
    def pixel(x, y):
        edge_distance = min(x, y, 23 - x, 23 - y)
        return rim if edge_distance < 6 else fill
    return pixel


def button_mask(x, y):
    dx = (x + 0.5 - 16) / 16.0
    dy = (y + 0.5 - 8) / 8.0
    return (255, 255, 255, 255) if dx * dx + dy * dy <= 1.0 else (0, 0, 0, 255)


def progress_back(x, y):
    edge_distance = min(x, y, 15 - x, 15 - y)
    return (110, 110, 120, 255) if edge_distance < 2 else (12, 12, 16, 255)


def scroll_bar(x, y):
    edge_distance = min(x, y, 11 - x, 15 - y)
    return (90, 90, 100, 255) if edge_distance < 1 else (20, 20, 28, 255)


def combo_button(x, y):
    # A triangle pointing down: rows 5 to 10, narrowing by one pixel on each side per row.
    row = y - 5
    inside = 0 <= row <= 5 and 3 + row <= x <= 12 - row
    return (230, 230, 240, 255) if inside else (30, 50, 110, 255)


def combo_panel(x, y):
    edge_distance = min(x, y, 15 - x, 15 - y)
    return (150, 150, 160, 255) if edge_distance < 1 else (30, 34, 48, 255)


def briefing_room(x, y):
    if y < 140:
        return (120, 124, 132, 255)
    return (96, 64, 40, 255)


def briefing_figure(x, y):
    head = math.hypot(x + 0.5 - 24, y + 0.5 - 14) <= 10
    body = 10 <= x < 38 and 26 <= y
    if head:
        return (220, 180, 150, 255)
    if body:
        return (30, 40, 110, 255)
    return (0, 0, 0, 0)


def speech_bubble(x, y):
    size, radius = 24, 6
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > radius:
        return (0, 0, 0, 0)
    if d > radius - 2:
        return (40, 40, 40, 255)
    return (255, 255, 255, 255)


# The alien craft types that have map markers; "Medium" is the marker's type before it knows its craft.
UFO_TYPES = ("lightscout", "fighter", "corvette", "Medium")
MARKER = 24


def ufo_button(descending, escorts, over, landed, mask):
    def pixel(x, y):
        cx, cy = x + 0.5 - MARKER / 2, y + 0.5 - MARKER / 2
        if landed:
            body = (cx / 9) ** 2 + (cy / 4) ** 2 <= 1
            legs = abs(abs(cx) - 5) < 1 and 3 <= cy <= 7
        else:
            body = (cx / 8) ** 2 + (cy / 6) ** 2 <= 1
            legs = abs(cx) <= 2 - (cy + 10) / 3 and -10 <= cy <= -5
        if mask:
            return (255, 255, 255, 255) if body or legs else (0, 0, 0, 255)
        if escorts and not landed and any(math.hypot(cx - ex, cy - 8) <= 1.5 for ex in (-8, 8)):
            return (220, 220, 220, 255)
        if not (body or legs):
            return (0, 0, 0, 0)
        base = (150, 60, 60) if descending else (200, 80, 80)
        boost = 50 if over else 0
        return tuple(clamp(c + boost) for c in base) + (255,)
    return pixel


def arrow_button(colour):
    def pixel(x, y):
        cx, cy = x + 0.5 - MARKER / 2, y + 0.5 - MARKER / 2
        # A wedge pointing up: wider toward the bottom.
        inside = -9 <= cy <= 8 and abs(cx) <= (cy + 9) / 2.2
        return colour + (255,) if inside else (0, 0, 0, 0)
    return pixel


def dot(colour, radius):
    return lambda x, y: colour + (255,) if math.hypot(x + 0.5 - 8, y + 0.5 - 8) <= radius else (0, 0, 0, 0)


def ring(colour):
    return lambda x, y: colour + (255,) if 4 <= math.hypot(x + 0.5 - 8, y + 0.5 - 8) <= 7 else (0, 0, 0, 0)


def cross(colour):
    return lambda x, y: colour + (255,) if abs(x - y) <= 1 or abs(x + y - 15) <= 1 else (0, 0, 0, 0)


def diamond(colour):
    return lambda x, y: colour + (255,) if abs(x + 0.5 - 8) + abs(y + 0.5 - 8) <= 7 else (0, 0, 0, 0)


def square(colour):
    return lambda x, y: colour + (255,) if 2 <= x <= 13 and 2 <= y <= 13 else (0, 0, 0, 0)


def write_marker_pictures(p):
    for kind in UFO_TYPES:
        for descending in (False, True):
            for escorts in (False, True):
                name = "UFO_" + kind + ("_d" if descending else "") + ("_escorts" if escorts else "")
                u = lambda suffix: p("uitextures", "ufobuttons", name + suffix + ".png")
                write_png(u(""), MARKER, MARKER, ufo_button(descending, escorts, False, False, False))
                write_png(u("_over"), MARKER, MARKER, ufo_button(descending, escorts, True, False, False))
                write_png(u("_mask"), MARKER, MARKER, ufo_button(descending, escorts, False, False, True))
                write_png(u("_landed"), MARKER, MARKER, ufo_button(descending, escorts, False, True, False))
                write_png(u("_landed_over"), MARKER, MARKER, ufo_button(descending, escorts, True, True, False))
    write_png(p("uitextures", "interceptorbuttonup.png"), MARKER, MARKER, arrow_button((70, 130, 230)))
    write_png(p("uitextures", "interceptorbuttonover.png"), MARKER, MARKER, arrow_button((150, 200, 250)))
    write_png(p("uitextures", "interceptorbuttondown.png"), MARKER, MARKER, arrow_button((240, 150, 50)))
    write_png(p("uitextures", "dropshipbuttonup.png"), MARKER, MARKER, arrow_button((80, 190, 90)))
    m = lambda name: p("uitextures", "markers", name + ".png")
    write_png(m("base"), 16, 16, square((60, 120, 230)))
    write_png(m("city"), 16, 16, dot((240, 240, 240), 3))
    write_png(m("cityterror"), 16, 16, dot((230, 40, 40), 5))
    write_png(m("crashsite"), 16, 16, cross((250, 150, 40)))
    write_png(m("aerialterror"), 16, 16, ring((230, 40, 40)))
    write_png(m("alienbase"), 16, 16, diamond((170, 70, 220)))
    write_png(m("waypoint"), 16, 16, dot((250, 220, 60), 2))
    write_png(m("namebg"), 8, 8, lambda x, y: (0, 0, 0, 160))


# --- the geoscape's top bar ---

# The position tables of the bar's layout per height class: the x of the ten tabs, the x of the four
# speed buttons, the y of the tabs and of the speed buttons. The pictures are sized to fit them.
MANBAR_CLASSES = {
    1440: ([152, 224, 295, 366, 438, 509, 580, 652, 723, 794], [34, 103, 198, 322], 8, 23),
    1200: ([130, 191, 252, 314, 375, 436, 497, 558, 619, 680], [25, 77, 148, 242], 7, 17),
    1080: ([117, 172, 227, 282, 337, 392, 447, 502, 557, 612], [21, 64, 123, 201], 7, 14),
    900: ([98, 144, 190, 235, 281, 327, 373, 419, 465, 511], [13, 40, 77, 126], 6, 9),
    768: ([84, 123, 162, 201, 240, 279, 318, 358, 397, 436], [14, 41, 79, 129], 4, 9),
    640: ([67, 99, 130, 161, 193, 224, 255, 286, 318, 349], [9, 28, 55, 89], 3, 7),
}
TAB_STEMS = ["geoscape", "base", "research", "workshop", "barracks", "stores", "soldier", "vehicle",
             "aircraft", "vaskpedia"]
BAR_DARK = (16, 26, 40)
BAR_LIGHT = (70, 100, 140)
BAR_RIM = (150, 180, 215)
ACTIVE = (240, 160, 50)
INACTIVE = (150, 170, 195)


def mix(a, b, t):
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def panel(width, height, rim=2, alpha=235):
    """A dark panel lighter towards its top, with a light rim."""
    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if edge < rim:
            return BAR_RIM + (255,)
        return mix(BAR_LIGHT, BAR_DARK, y / max(1, height - 1)) + (alpha,)
    return pixel


def screen(width, height):
    """A clock or money screen: a panel holding a near-black display."""
    outer = panel(width, height)
    def pixel(x, y):
        if 0.12 * width <= x < 0.88 * width and 0.12 * height <= y < 0.88 * height:
            return (6, 14, 22, 255)
        return outer(x, y)
    return pixel


def slope(width, height, falling):
    """A bar piece that slopes down towards the middle of the screen (falling) or away from it."""
    def pixel(x, y):
        u = x / max(1, width - 1)
        limit = height * (1.0 - 0.6 * (u if falling else 1.0 - u))
        if y >= limit:
            return (0, 0, 0, 0)
        return mix(BAR_LIGHT, BAR_DARK, y / max(1, height - 1)) + (235,)
    return pixel


def narrow_bar(width, height):
    def pixel(x, y):
        if y < 2 or y >= height - 2:
            return BAR_RIM + (255,)
        return mix(BAR_LIGHT, BAR_DARK, y / max(1, height - 1)) + (220,)
    return pixel


def glyph(stem, u, v):
    """Whether the point (u, v) in [0, 1) of a tab's face lies on the tab's symbol."""
    du, dv = u - 0.5, v - 0.5
    r = math.hypot(du, dv)
    if stem == "geoscape":
        return abs(r - 0.28) < 0.05 or (r < 0.28 and (abs(du) < 0.03 or abs(dv) < 0.03))
    if stem == "base":
        return (0.25 <= u <= 0.75 and 0.5 <= v <= 0.78) or (v < 0.5 and v > 0.22 and abs(du) < (v - 0.22))
    if stem == "research":
        return 0.22 <= v <= 0.78 and abs(du) < 0.05 + 0.25 * max(0.0, v - 0.45) / 0.33
    if stem == "workshop":
        return (abs(r - 0.22) < 0.07) or (r < 0.34 and (abs(du) < 0.05 or abs(dv) < 0.05))
    if stem == "barracks":
        return math.hypot(du, v - 0.32) < 0.1 or (0.45 <= v <= 0.78 and abs(du) < 0.18)
    if stem == "stores":
        return 0.25 <= u <= 0.75 and 0.3 <= v <= 0.75 and (abs(v - 0.45) > 0.03)
    if stem == "soldier":
        return 0.25 <= v <= 0.75 and abs(du) < 0.25 * (1.0 - max(0.0, v - 0.5) / 0.25)
    if stem == "vehicle":
        return (0.2 <= u <= 0.8 and 0.4 <= v <= 0.62) or math.hypot(u - 0.32, v - 0.68) < 0.08 or \
            math.hypot(u - 0.68, v - 0.68) < 0.08
    if stem == "aircraft":
        return 0.25 <= v <= 0.75 and abs(du) < 0.3 * (v - 0.25) / 0.5
    if stem == "vaskpedia":
        return 0.25 <= u <= 0.75 and 0.25 <= v <= 0.75 and not (abs(du) < 0.02)
    return False


def tab_button(width, height, stem, active):
    face = panel(width, height)
    colour = ACTIVE if active else INACTIVE
    def pixel(x, y):
        if glyph(stem, (x + 0.5) / width, (y + 0.5) / height):
            return colour + (255,)
        return face(x, y)
    return pixel


def speed_button(width, height, arrows, active):
    """A speed button showing as many play arrows as its speed."""
    face = panel(width, height, 1)
    colour = ACTIVE if active else INACTIVE
    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        span = 0.8 / arrows
        k = int((u - 0.1) / span) if 0.1 <= u < 0.9 else -1
        if 0 <= k < arrows:
            w = (u - 0.1 - k * span) / span
            if w < 0.8 and abs(v - 0.5) < 0.3 * (1.0 - w / 0.8):
                return colour + (255,)
        return face(x, y)
    return pixel


def event_marker(x, y):
    r = math.hypot(x - 7.5, y - 7.5)
    if r < 3:
        return (255, 255, 255, 255)
    if 5 <= r < 7.5:
        return (240, 140, 40, 255)
    return (0, 0, 0, 0)


def write_manbar(assets):
    for height_class, (tab_x, speed_x, tab_y, speed_y) in MANBAR_CLASSES.items():
        s = height_class / 1080.0
        folder = os.path.join(assets, "uitextures", "manbar", "manbar_%d" % height_class)
        q = lambda name: os.path.join(folder, name + ".png")
        size = lambda v: max(1, int(round(v * s)))
        # The tabs: as wide as the gap to the next one leaves, square; the strip holds them all.
        tab_w = min(b - a for a, b in zip(tab_x, tab_x[1:])) - max(1, size(3))
        strip_w = tab_x[-1] + tab_w + tab_x[0]
        strip_h = tab_w + tab_y + max(tab_y, size(11))
        write_png(q("topbar_button_background"), strip_w, strip_h, panel(strip_w, strip_h))
        for stem in TAB_STEMS:
            write_png(q("topbar_button_%s_inactive" % stem), tab_w, tab_w, tab_button(tab_w, tab_w, stem, False))
            write_png(q("topbar_button_%s_active" % stem), tab_w, tab_w, tab_button(tab_w, tab_w, stem, True))
        # The speed buttons: each as wide as the gap to the next leaves, the last a little wider.
        gaps = [b - a for a, b in zip(speed_x, speed_x[1:])]
        widths = [g - max(2, size(4)) for g in gaps]
        widths.append(int(widths[-1] * 1.15))
        button_h = size(32)
        block_w = speed_x[-1] + widths[-1] + speed_x[0]
        block_h = button_h + 2 * speed_y
        write_png(q("speedbuttons_background"), block_w, block_h, panel(block_w, block_h))
        for n, width in enumerate(widths, 1):
            write_png(q("speedbuttons_button%d_inactive" % n), width, button_h, speed_button(width, button_h, n, False))
            write_png(q("speedbuttons_button%d_active" % n), width, button_h, speed_button(width, button_h, n, True))
        # The clock screen holds the time on the left and the date on the right, in a third of its height:
        # it is long and low, so that the longest date keeps clear of the time.
        side_w, side_h = size(400), size(46)
        write_png(q("topbar_leftside_screen"), side_w, side_h, screen(side_w, side_h))
        write_png(q("topbar_rightside_screen"), side_w, side_h, screen(side_w, side_h))
        slope_w, slope_h = size(40), size(46)
        write_png(q("topbar_leftside_slope"), slope_w, slope_h, slope(slope_w, slope_h, True))
        write_png(q("topbar_rightside_slope"), slope_w, slope_h, slope(slope_w, slope_h, False))
        bar_h = size(44)
        write_png(q("narrow_bar"), 16, bar_h, narrow_bar(16, bar_h))

AUTORESOLVE_W = 120
AUTORESOLVE_H = 90


def sky(top, bottom, y):
    return mix(top, bottom, y / (AUTORESOLVE_H - 1))


def in_aircraft(x, y, cx, cy, up):
    # A delta wing seen from above, its nose up (or down), 36 pixels long.
    v = (cy - y) if up else (y - cy)
    u = abs(x - cx)
    body = u <= 3 and -18 <= v <= 18
    wing = -8 <= v <= 8 and u <= (8 - v) * 1.6
    return body or wing


def autoresolve_fury(x, y):
    r = math.hypot(x - 60, y - 45)
    spikes = 26 + 8 * math.cos(8 * math.atan2(y - 45, x - 60))
    if r < 10:
        return (255, 240, 180, 255)
    if r < spikes:
        return mix((250, 170, 40), (200, 60, 20), (r - 10) / max(spikes - 10, 1)) + (255,)
    return sky((10, 10, 30), (40, 20, 30), y) + (255,)


def autoresolve_victory(x, y):
    if in_aircraft(x, y, 60, 45, True):
        return (230, 235, 245, 255)
    return sky((40, 90, 170), (150, 200, 240), y) + (255,)


def autoresolve_defeat(x, y):
    if in_aircraft(x, y, 70, 58, False):
        return (60, 60, 70, 255)
    if math.hypot(x - 70 + (40 - y) * 0.2, 0) < 4 + (40 - y) * 0.15 and y < 40:
        return (90, 90, 95, 255)
    return sky((80, 20, 20), (200, 110, 50), y) + (255,)


ENDING_W, ENDING_H = 160, 100


def ending_victory(x, y):
    if math.hypot(x - 80, y - 62) < 22 and y < 62:
        return (250, 210, 80, 255)
    if y >= 62:
        return (30, 110 + (y - 62), 40, 255)
    return sky((40, 70, 150), (230, 170, 90), y * 62 // 62) + (255,)


def ending_bankrupt(x, y):
    if 50 <= x < 110 and 30 <= y < 80:
        inside = 56 <= x < 104 and 36 <= y < 80
        return (40, 40, 45, 255) if inside else (120, 120, 125, 255)
    return sky((70, 70, 80), (110, 110, 115), y) + (255,)


def ending_eradicated(x, y):
    flame = 60 + int(6 * math.sin(x * 0.3))
    if y >= flame:
        return (200 - (y - flame), 40, 10, 255)
    return sky((5, 5, 10), (60, 10, 10), y) + (255,)


# The management screen's tabs: the backdrop's folder and stem, its hue, and how the names follow the
# background level ("level": plain, 2, 3, 4; "fixed": one picture), and the figure's stem and rule
# ("numbered": 1 to 4).
SCREEN_W, SCREEN_H = 1920, 940
FIGURE_W, FIGURE_H = 240, 600
MANAGEMENT_BACKGROUNDS = (
    ("ui_base", "base_background", (60, 90, 120), "level"),
    ("ui_research", "research_background", (70, 110, 90), "level"),
    ("ui_workshop", "workshop_background", (120, 90, 60), "level"),
    ("ui_personnel", "personnel_background", (90, 80, 120), "level"),
    ("ui_stores", "stores_background", (110, 100, 70), "level"),
    ("ui_soldierequip", "background", (70, 80, 100), "fixed"),
    ("ui_vehicles", "background", (80, 90, 80), "fixed"),
    ("ui_aircraft", "background", (70, 90, 110), "fixed"),
)
MANAGEMENT_FIGURES = (
    ("ui_research", "research_person", (230, 230, 240), "numbered"),
    ("ui_stores", "stores_person", (150, 110, 60), "numbered"),
    ("ui_workshop", "workshop_person", (200, 140, 40), "level"),
    ("ui_personnel", "personnel_person", (40, 70, 130), "level"),
)


def level_names(stem, rule):
    if rule == "fixed":
        return [stem]
    if rule == "numbered":
        return [stem + str(level + 1) for level in range(4)]
    return [stem] + [stem + str(level + 1) for level in range(1, 4)]


def screen_background(hue, level):
    light = 0.6 + 0.15 * level
    floor_top = SCREEN_H * 3 // 4

    def pixel(x, y):
        if y >= floor_top:
            shade = 0.35 * light
            return (clamp(hue[0] * shade), clamp(hue[1] * shade), clamp(hue[2] * shade), 255)
        # Wall panels 160 pixels wide, a darker seam between them.
        if x % 160 < 4:
            shade = 0.5 * light
        else:
            shade = light * (0.8 + 0.2 * (y // 94) / 7)
        return (clamp(hue[0] * shade), clamp(hue[1] * shade), clamp(hue[2] * shade), 255)

    return pixel


def management_figure(colour, level):
    def pixel(x, y):
        head = math.hypot(x + 0.5 - FIGURE_W / 2, y + 0.5 - 60) <= 44
        body = 50 <= x < FIGURE_W - 50 and 110 <= y
        if head:
            return (220, 180, 150, 255)
        if body:
            # A badge on the chest, brighter at each level.
            if 70 <= x < 100 and 150 <= y < 180:
                return (clamp(150 + 30 * level), clamp(150 + 30 * level), 60, 255)
            return colour + (255,)
        return (0, 0, 0, 0)

    return pixel


def grid_cell(x, y):
    if min(x, y, 31 - x, 31 - y) == 0:
        return (70, 90, 110, 255)
    return (28, 34, 42, 255)


def placement_preview(x, y):
    if min(x, y, 31 - x, 31 - y) < 2:
        return (120, 255, 120, 230)
    return (40, 200, 40, 110)


# The troop bays behind the soldier equipment screen: the picture's stem and the hull's hue.
TROOP_BAYS = (
    ("carrack", (90, 100, 110)),
    ("lancer", (100, 90, 80)),
    ("petrel", (80, 100, 95)),
)


def troop_bay(hue):
    centre = SCREEN_W / 2
    bench_top = SCREEN_H * 5 // 8
    bench_bottom = bench_top + SCREEN_H // 16

    def pixel(x, y):
        # The hull curves in towards the top; the corners outside it are dark.
        across = abs(x + 0.5 - centre) / centre
        if y < SCREEN_H * 0.3 * across * across:
            return (10, 12, 16, 255)
        # The lit ramp at the back, in the middle of the far wall.
        if abs(x + 0.5 - centre) < SCREEN_W // 10 and SCREEN_H // 4 <= y < bench_top:
            return (clamp(hue[0] * 1.8), clamp(hue[1] * 1.8), clamp(hue[2] * 1.6), 255)
        # Benches along both sides.
        if bench_top <= y < bench_bottom and across > 0.35:
            return (60, 45, 30, 255)
        # Ribs every 192 pixels, lighter than the plating between them.
        shade = 0.9 if x % 192 < 12 else 0.6 + 0.2 * y / SCREEN_H
        return (clamp(hue[0] * shade), clamp(hue[1] * shade), clamp(hue[2] * shade), 255)

    return pixel


def write_management_screens(p, flat=False):
    for folder, stem, hue, rule in MANAGEMENT_BACKGROUNDS:
        for level, name in enumerate(level_names(stem, rule)):
            write_png(p("ui_screens", folder, name + ".png"), SCREEN_W, SCREEN_H, screen_background(hue, level))
    # The staff figures are rendered (render_staff.py); a rendered one stays unless "--flat" is given.
    for folder, stem, colour, rule in MANAGEMENT_FIGURES:
        for level, name in enumerate(level_names(stem, rule)):
            path = p("ui_screens", folder, name + ".png")
            if flat or not os.path.exists(path):
                write_png(path, FIGURE_W, FIGURE_H, management_figure(colour, level))
    write_png(p("ui_screens", "ui_stores", "speechbubble.png"), 24, 24, speech_bubble)
    write_png(p("ui_screens", "ui_base", "grid_cell.png"), 32, 32, grid_cell)
    write_png(p("uitextures", "animation", "1x1_anim.png"), 32, 32, placement_preview)
    # The troop bays are rendered (render_troop_bays.py); a rendered one stays unless "--flat" is given.
    for stem, hue in TROOP_BAYS:
        path = p("ui_screens", "ui_soldierequip", stem + ".png")
        if flat or not os.path.exists(path):
            write_png(path, SCREEN_W, SCREEN_H, troop_bay(hue))


def empty_vehicle_slot(x, y):
    """A dashed outline of a hull (the lower band) and a turret (the box on top) on a clear ground."""
    hull = 6 <= x < 58 and 20 <= y < 34
    turret = 22 <= x < 42 and 10 <= y < 20
    on_hull = hull and (x in (6, 57) or y in (20, 33))
    on_turret = turret and (x in (22, 41) or y == 10)
    if (on_hull or on_turret) and (x + y) % 4 < 2:
        return (200, 210, 200, 160)
    return (0, 0, 0, 0)


def write_vehicle_screen_pictures(p, flat=False):
    # The empty place is rendered (render_vehicle_slots.py); a rendered one stays unless "--flat" is given.
    if flat or not os.path.exists(p("vehicles", "empty.png")):
        write_png(p("vehicles", "empty.png"), 64, 40, empty_vehicle_slot)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    flat = "--flat" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--flat"]
    assets = args[0] if args else os.path.join(here, "..", "..", "assets")
    p = lambda *parts: os.path.join(assets, *parts)
    write_png(p("uitextures", "black.png"), 8, 8, lambda x, y: (0, 0, 0, 255))
    write_png(p("uitextures", "white.png"), 8, 8, lambda x, y: (255, 255, 255, 255))
    write_png(p("uitextures", "transparent.png"), 8, 8, lambda x, y: (0, 0, 0, 0))
    write_png(p("uitextures", "frametop.png"), 32, 32, frame_top)
    write_png(p("cursor", "cursor.png"), 32, 32, cursor)
    write_png(p("backgrounds", "base.png"), 256, 160, base_plan)
    write_png(p("backgrounds", "mainmenu.png"), 256, 160, main_menu)
    write_png(p("units", "shadow.png"), SHADOW_W * 8, SHADOW_H, shadow_sheet)
    write_png(p("uitextures", "whiteframe_rounded.png"), 16, 16, rounded_frame)
    g = lambda name: p("uitextures", "gsdialog", name + ".png")
    write_png(g("bg"), 16, 16, dialog_background)
    write_png(g("corner_tl"), FRAME, FRAME, corner(3, 3))
    write_png(g("corner_tr"), FRAME, FRAME, corner(FRAME - 4, 3))
    write_png(g("corner_bl"), FRAME, FRAME, corner(3, FRAME - 4))
    write_png(g("corner_br"), FRAME, FRAME, corner(FRAME - 4, FRAME - 4))
    for name in ("edge_t", "edge_t_small", "edge_b", "edge_b_small"):
        write_png(g(name), 8, FRAME, edge(True))
    write_png(g("edge_l"), FRAME, 8, edge(False))
    write_png(g("edge_r"), FRAME, 8, edge(False))
    for name in ("mid_tl", "mid_tr", "mid_bl", "mid_br"):
        write_png(g(name), 20, FRAME, ornament)
    write_png(p("uitextures", "button_normal.png"), 24, 24, button_state((60, 80, 140, 255), (20, 30, 70, 255)))
    write_png(p("uitextures", "button_pressed.png"), 24, 24, button_state((230, 140, 40, 255), (120, 60, 10, 255)))
    write_png(p("uitextures", "button_over.png"), 24, 24, button_state((140, 190, 240, 255), (40, 70, 120, 255)))
    write_png(p("uitextures", "button_mask.png"), 32, 16, button_mask)
    write_png(p("uitextures", "progress_fill.png"), 8, 8, lambda x, y: (255, 255, 255, 255))
    write_png(p("uitextures", "progress_back.png"), 16, 16, progress_back)
    write_png(p("uitextures", "scrollbar.png"), 12, 16, scroll_bar)
    write_png(p("uitextures", "scrollknob.png"), 8, 8, lambda x, y: (170, 180, 200, 255))
    write_png(p("uitextures", "combobutton.png"), 16, 16, combo_button)
    write_png(p("uitextures", "combopanel.png"), 16, 16, combo_panel)
    write_png(p("uitextures", "droptarget", "highlight.png"), 8, 8, lambda x, y: (255, 255, 255, 255))
    write_sequip_cells(p)
    write_png(p("backgrounds", "briefing.png"), 320, 200, briefing_room)
    write_png(p("uitextures", "briefingfigure.png"), 48, 96, briefing_figure)
    write_png(p("uitextures", "speechbubble.png"), 24, 24, speech_bubble)
    write_marker_pictures(p)
    write_png(p("uitextures", "eventmarker.png"), 16, 16, event_marker)
    write_manbar(assets)
    for name, picture in (("fury", autoresolve_fury), ("victory", autoresolve_victory),
                          ("defeat", autoresolve_defeat)):
        write_png(p("aircombatimages", "autoresolve_" + name + ".png"), AUTORESOLVE_W, AUTORESOLVE_H, picture)
    for name, picture in (("victory", ending_victory), ("bankrupt", ending_bankrupt),
                          ("eradicated", ending_eradicated)):
        write_png(p("endings", name + ".png"), ENDING_W, ENDING_H, picture)
    from aircombat_pictures import write_aircombat_pictures
    write_aircombat_pictures(write_png, p, flat)
    write_management_screens(p, flat)
    from vaskpedia_pictures import write_vaskpedia_pictures
    write_vaskpedia_pictures(write_png, p)
    from aircraft_screen_pictures import write_aircraft_screen_pictures
    write_aircraft_screen_pictures(write_png, p)
    write_vehicle_screen_pictures(p, flat)
    from combat_hud_pictures import write_combat_hud_pictures
    write_combat_hud_pictures(write_png, p)
    # The battle HUD's hands, quick-throw pictures and unit-strip buttons.
    from hud_hand_pictures import write_hud_hand_pictures
    write_hud_hand_pictures(write_png, p, assets, flat)

    from battle_cursor_pictures import write_battle_cursor_pictures
    write_battle_cursor_pictures(write_png, p)

    # The debriefing's soldier rows.
    from debriefing_pictures import write_debriefing_pictures
    write_debriefing_pictures(write_png, p)

    # The covers of the aliens' hidden movement.
    from hidden_move_pictures import write_hidden_move_pictures
    write_hidden_move_pictures(write_png, p)


if __name__ == "__main__":
    main()
