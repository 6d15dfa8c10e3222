"""The battle's heads-up display pictures, drawn from plain shapes (called by make_ui_pictures.py).

  gui/hud/background.png        1024 x 124 the display's steel panel: a 3-pixel light rim round a dark
                                blue-grey plate with five recessed sections (levels, unit panel, weapons,
                                quick throw, reserve); its two top corners are cut away at 45 degrees and
                                left fully transparent, so clicks there reach the battlefield
  gui/hud/bar_fill.png          8 x 8 bar fill: white with a lighter top row, tinted when drawn
  gui/hud/bar_back.png          16 x 16 bar trough: a 1-pixel grey rim round near-black
  gui/hud/selector_panel.png    32 x 32 grenade selector pop-up: a 2-pixel amber rim round a dark panel
  gui/hud/reserve_slider.png    16 x 16 reserve marker: an amber triangle pointing right
  gui/hud/bleeding.png          16 x 16 a red drop
  gui/hud/morale_limit.png      16 x 16 a green up-arrow: morale above what the text shows
  gui/hud/crouch_on.png,        24 x 24 a light figure kneeling (on) or standing (off)
  crouch_off.png
  gui/hud/roof_on.png,          24 x 24 a house outline with its roof drawn (on) or only its walls (off)
  roof_off.png
"""

BACKGROUND_W = 1024
BACKGROUND_H = 124
# The cut corners: pixels with x + y (from the nearer top corner) below this are transparent.
CORNER_CUT = 20
RIM = 3
# The recessed sections, left, top, right, bottom (right and bottom excluded).
SECTIONS = ((6, 6, 42, 118), (48, 6, 352, 118), (358, 6, 652, 118), (658, 6, 760, 118), (766, 6, 1018, 118))


def hud_background(x, y):
    left_cut = x + y < CORNER_CUT
    right_cut = (BACKGROUND_W - 1 - x) + y < CORNER_CUT
    if left_cut or right_cut:
        return (0, 0, 0, 0)
    edge = min(x, y, BACKGROUND_W - 1 - x, BACKGROUND_H - 1 - y)
    on_chamfer = x + y < CORNER_CUT + RIM or (BACKGROUND_W - 1 - x) + y < CORNER_CUT + RIM
    if edge < RIM or on_chamfer:
        return (150, 160, 176, 255)
    for left, top, right, bottom in SECTIONS:
        if left <= x < right and top <= y < bottom:
            inner_edge = min(x - left, y - top, right - 1 - x, bottom - 1 - y)
            return (20, 24, 32, 255) if inner_edge == 0 else (30, 36, 48, 255)
    shade = 70 - y * 20 // BACKGROUND_H
    return (shade, shade + 6, shade + 18, 255)


def bar_fill(x, y):
    return (255, 255, 255, 255) if y > 0 else (255, 255, 255, 200)


def bar_back(x, y):
    return (120, 124, 132, 255) if min(x, y, 15 - x, 15 - y) < 1 else (8, 8, 12, 235)


def selector_panel(x, y):
    return (230, 170, 40, 255) if min(x, y, 31 - x, 31 - y) < 2 else (24, 28, 38, 240)


def reserve_slider(x, y):
    # A triangle from the left edge to a point at the middle of the right edge.
    half = (16 - x) / 2.0
    return (240, 180, 40, 255) if 2 <= x <= 14 and abs(y + 0.5 - 8) <= half else (0, 0, 0, 0)


def bleeding(x, y):
    cx, cy = 7.5, 10.0
    in_round = (x - cx) ** 2 + (y - cy) ** 2 <= 16
    in_tip = 2 <= y <= 10 and abs(x - cx) <= (y - 2) / 2.0
    return (210, 20, 20, 255) if in_round or in_tip else (0, 0, 0, 0)


def morale_limit(x, y):
    head = 2 <= y <= 8 and abs(x - 7.5) <= y - 1.5
    shaft = 8 <= y <= 14 and 6 <= x <= 9
    return (60, 220, 80, 255) if head or shaft else (0, 0, 0, 0)


def figure(kneeling):
    def pixel(x, y):
        head = (x - 12) ** 2 + (y - 5) ** 2 <= 9
        if kneeling:
            body = 10 <= x <= 14 and 9 <= y <= 16
            legs = (10 <= x <= 19 and 16 <= y <= 18) or (17 <= x <= 19 and 18 <= y <= 22) or (
                8 <= x <= 10 and 16 <= y <= 22)
        else:
            body = 10 <= x <= 14 and 9 <= y <= 15
            legs = (10 <= x <= 11 or 13 <= x <= 14) and 15 <= y <= 22
        return (220, 226, 236, 255) if head or body or legs else (0, 0, 0, 0)
    return pixel


def house(with_roof):
    def pixel(x, y):
        walls = 5 <= x <= 18 and 11 <= y <= 21 and (x in (5, 18) or y == 21)
        roof = with_roof and 2 <= y <= 11 and abs(x - 11.5) <= (y - 1.5) * 1.1 and abs(x - 11.5) >= (y - 1.5) * 1.1 - 2
        return (220, 226, 236, 255) if walls or roof else (0, 0, 0, 0)
    return pixel


def write_combat_hud_pictures(write_png, p):
    h = lambda name: p("gui", "hud", name + ".png")
    write_png(h("background"), BACKGROUND_W, BACKGROUND_H, hud_background)
    write_png(h("bar_fill"), 8, 8, bar_fill)
    write_png(h("bar_back"), 16, 16, bar_back)
    write_png(h("selector_panel"), 32, 32, selector_panel)
    write_png(h("reserve_slider"), 16, 16, reserve_slider)
    write_png(h("bleeding"), 16, 16, bleeding)
    write_png(h("morale_limit"), 16, 16, morale_limit)
    write_png(h("crouch_on"), 24, 24, figure(True))
    write_png(h("crouch_off"), 24, 24, figure(False))
    write_png(h("roof_on"), 24, 24, house(True))
    write_png(h("roof_off"), 24, 24, house(False))
