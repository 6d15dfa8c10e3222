"""The covers shown over the battlefield while unseen aliens move, drawn from plain shapes (called by
make_ui_pictures.py). The window picks one at random among the pictures named after the layout's
prefix: those of the battle's tileset first ("_" + tileset + digits), else the generic ones (digits).

  backgrounds/hiddenmove.png        256 x 160 the layout's own picture, also a generic cover: a deep
                                    blue night fading to black with faint scan lines
  backgrounds/hiddenmove1.png       a radar scope: green rings and a sweep on black
  backgrounds/hiddenmove2.png       a night sky with stars over a dark ridge
  backgrounds/hiddenmove3.png       a tactical grid with three red contacts
  backgrounds/hiddenmove4.png       a storm: grey clouds over slanting rain
  backgrounds/hiddenmove_farm1.png  the farm cover: an even night sky over a barn and a fenced field; the
                                    sky's top rows are one flat colour (FARM_SKY), which the battle tests
                                    read back
"""

import math

COVER_W = 256
COVER_H = 160
FARM_SKY = (12, 18, 48, 255)
# The farm sky stays flat down to this row; the moon and the land lie below it.
FARM_FLAT_ROWS = 40


def night(x, y):
    shade = 1.0 - y / COVER_H
    line = 0.85 if y % 4 == 0 else 1.0
    return (int(8 * shade * line), int(14 * shade * line), int(60 * shade * line), 255)


def radar(x, y):
    cx, cy = COVER_W / 2, COVER_H / 2
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    # The sweep trails behind its leading edge at 30 degrees.
    behind = (math.radians(30) - angle) % (2 * math.pi)
    glow = max(0.0, 1.0 - behind / 1.2) if r < 70 else 0.0
    ring = r < 71 and (abs(r % 20 - 0) < 0.8 or abs(r - 70) < 1.0)
    cross = r < 70 and (abs(dx) < 0.6 or abs(dy) < 0.6)
    green = 40 + int(150 * glow) + (90 if ring or cross else 0)
    return (0, min(255, green), int(20 * glow), 255)


def starry(x, y):
    ridge = 110 + 12 * math.sin(x / 23.0) + 6 * math.sin(x / 7.0)
    if y > ridge:
        return (6, 8, 10, 255)
    # Stars from a fixed hash of the pixel, so the picture is the same on every run.
    h = (x * 73856093) ^ (y * 19349663)
    if h % 97 == 0:
        return (220, 220, 240, 255)
    return (10, 12, 30 + y // 6, 255)


def tactical(x, y):
    contacts = ((60, 50), (170, 90), (200, 40))
    for cx, cy in contacts:
        if math.hypot(x - cx, y - cy) < 4:
            return (230, 40, 30, 255)
    if x % 32 == 0 or y % 32 == 0:
        return (40, 70, 90, 255)
    return (12, 22, 30, 255)


def storm(x, y):
    if y < 60:
        puff = 0.5 + 0.25 * math.sin(x / 17.0 + y / 9.0) + 0.25 * math.sin(x / 5.0 - y / 13.0)
        grey = int(40 + 40 * puff)
        return (grey, grey, grey + 6, 255)
    if (x + y // 2) % 9 == 0:
        return (90, 100, 120, 255)
    return (20, 22, 28, 255)


def farm(x, y):
    if y < FARM_FLAT_ROWS:
        return FARM_SKY
    if math.hypot(x - 200, y - 52) < 9:
        return (230, 226, 200, 255)
    horizon = 100
    walls = 60 <= x < 110 and 70 <= y < horizon
    roof = 56 <= y < 70 and abs(x - 85) <= (y - 56) * 25 / 14
    if walls or roof:
        return (70, 20, 18, 255)
    if y < horizon:
        return FARM_SKY
    if y in (120, 121) or (y > 112 and x % 24 == 0 and y < 124):
        return (60, 48, 30, 255)
    return (14, 30, 12, 255)


def write_hidden_move_pictures(write_png, p):
    b = lambda name: p("backgrounds", name + ".png")
    write_png(b("hiddenmove"), COVER_W, COVER_H, night)
    write_png(b("hiddenmove1"), COVER_W, COVER_H, radar)
    write_png(b("hiddenmove2"), COVER_W, COVER_H, starry)
    write_png(b("hiddenmove3"), COVER_W, COVER_H, tactical)
    write_png(b("hiddenmove4"), COVER_W, COVER_H, storm)
    write_png(b("hiddenmove_farm1"), COVER_W, COVER_H, farm)
