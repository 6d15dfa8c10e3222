"""The air-combat screen's own pictures, drawn from plain shapes (called by make_ui_pictures.py).

  aircraft/aircombat/selection.png          64 x 64 selection mark: a broken green ring, so that its turn shows
  aircraft/aircombat/explosion.png,         64 x 64 bursts: orange and yellow for a hit on a UFO, white and blue
  explosion_human.png                       for a hit on one of ours, fading to the edge
  aircraft/aircombat/headingpath.png        4 x 4 white dot of a course line, tinted when drawn
  aircraft/aircombat/headingtarget.png      8 x 8 white ring that ends a course line
  aircraft/aircombat/ufoscout100.png        96 x 96 saucer seen from above, the target box's first picture
  aircombatimages/targetdiamond.png         16 x 16 red diamond outline over the target
  aircombatimages/throttle_topicon.png      32 x 32 throttle lever on dark green
  aircombatimages/throttle_background.png,  16 x 64 throttle tracks: a dark slot with green (orange for the
  throttle_backgroundab.png                 afterburner) marks
  aircombatimages/throttle_slider.png       16 x 8 light grey knob with a dark middle line
  aircombatimages/hat.png                   16 x 16 green chevron pointing up
  aircombatimages/afterburner_context,      24 x 24 context-menu icons: a flame, a rolling arrow, an arrow
  evasive_context, disengage_context        leaving a box
  uitextures/acframe, blackwhiteframe,      32 x 32 frames: a green rim round a black middle, a white rim round a
  targetframe                               black middle, a red-cornered white rim round a clear middle
"""
import math


def _polar(x, y, size):
    c = size / 2.0
    dx, dy = x + 0.5 - c, y + 0.5 - c
    return math.hypot(dx, dy) / c, math.atan2(dy, dx)


def selection(x, y):
    r, a = _polar(x, y, 64)
    gap = (math.degrees(a) % 90.0) < 18.0
    if 0.82 <= r <= 0.95 and not gap:
        return (60, 240, 70, 255)
    return (0, 0, 0, 0)


def burst(inner, outer):
    def pixel(x, y):
        r, a = _polar(x, y, 64)
        spikes = 0.75 + 0.25 * math.cos(a * 7.0)
        if r > spikes:
            return (0, 0, 0, 0)
        t = min(1.0, r / spikes)
        colour = tuple(int(i + (o - i) * t) for i, o in zip(inner, outer))
        return colour + (int(255 * (1.0 - t * t)),)

    return pixel


def dot(size, ring):
    def pixel(x, y):
        r, _ = _polar(x, y, size)
        inside = 0.55 <= r <= 1.0 if ring else r <= 1.0
        return (255, 255, 255, 255) if inside else (0, 0, 0, 0)

    return pixel


def saucer(x, y):
    r, _ = _polar(x, y, 96)
    if r <= 0.25:
        return (210, 230, 240, 255)
    if r <= 0.6:
        shade = int(150 - 60 * r)
        return (shade, shade + 10, shade + 30, 255)
    return (0, 0, 0, 0)


def target_diamond(x, y):
    d = abs(x + 0.5 - 8) + abs(y + 0.5 - 8)
    return (230, 30, 30, 255) if 5.5 <= d <= 7.5 else (0, 0, 0, 0)


def throttle_icon(x, y):
    if 14 <= x <= 17 and 6 <= y <= 24:
        return (200, 200, 200, 255)
    if 11 <= x <= 20 and 4 <= y <= 8:
        return (220, 60, 40, 255)
    if 8 <= x <= 23 and 24 <= y <= 27:
        return (120, 120, 120, 255)
    return (10, 40, 15, 255)


def throttle_track(mark):
    def pixel(x, y):
        if 6 <= x <= 9:
            return (5, 5, 5, 255)
        if y % 8 == 0 and (x < 4 or x > 11):
            return mark + (255,)
        return (15, 35, 20, 255)

    return pixel


def throttle_knob(x, y):
    if y in (3, 4):
        return (40, 40, 40, 255)
    edge = x in (0, 15) or y in (0, 7)
    return (90, 90, 90, 255) if edge else (200, 200, 205, 255)


def hat(x, y):
    u, v = x + 0.5 - 8, y + 0.5
    on = abs(v - (4 + abs(u))) <= 1.5 and abs(u) <= 6
    return (60, 240, 70, 255) if on else (0, 0, 0, 0)


def flame(x, y):
    u, v = (x + 0.5 - 12) / 7.0, (y + 0.5 - 4) / 18.0
    if 0.0 <= v <= 1.0 and abs(u) <= math.sin(math.pi * v) * (1.0 - 0.4 * v):
        return (255, int(230 - 160 * v), 30, 255)
    return (0, 0, 0, 0)


def roll_arrow(x, y):
    r, a = _polar(x, y, 24)
    deg = math.degrees(a) % 360.0
    if 0.55 <= r <= 0.8 and 30 <= deg <= 300:
        return (240, 240, 240, 255)
    # The arrow head at the arc's end, pointing round the circle.
    if 15 <= x <= 22 and 3 <= y <= 10 and (x - 15) >= (y - 3) - 1:
        return (240, 240, 240, 255)
    return (0, 0, 0, 0)


def leave_arrow(x, y):
    box = (x in (3, 4) and 4 <= y <= 19) or (y in (4, 19) and 3 <= x <= 12)
    shaft = 9 <= x <= 17 and 11 <= y <= 12
    head = 17 <= x <= 21 and abs(y + 0.5 - 12) <= (21 - x)
    return (240, 240, 240, 255) if box or shaft or head else (0, 0, 0, 0)


def frame(rim, middle, corner=None):
    def pixel(x, y):
        e = min(x, y, 31 - x, 31 - y)
        if e < 2:
            if corner and (min(x, 31 - x) < 8 and min(y, 31 - y) < 8):
                return corner
            return rim
        return middle

    return pixel


def write_aircombat_pictures(write_png, p):
    """Writes every picture above; p joins path parts onto the assets folder."""
    a = lambda name: p("aircraft", "aircombat", name + ".png")
    write_png(a("selection"), 64, 64, selection)
    write_png(a("explosion"), 64, 64, burst((255, 250, 200), (220, 70, 10)))
    write_png(a("explosion_human"), 64, 64, burst((255, 255, 255), (60, 120, 255)))
    write_png(a("headingpath"), 4, 4, dot(4, False))
    write_png(a("headingtarget"), 8, 8, dot(8, True))
    write_png(a("ufoscout100"), 96, 96, saucer)
    i = lambda name: p("aircombatimages", name + ".png")
    write_png(i("targetdiamond"), 16, 16, target_diamond)
    write_png(i("throttle_topicon"), 32, 32, throttle_icon)
    write_png(i("throttle_background"), 16, 64, throttle_track((60, 220, 70)))
    write_png(i("throttle_backgroundab"), 16, 64, throttle_track((250, 140, 30)))
    write_png(i("throttle_slider"), 16, 8, throttle_knob)
    write_png(i("hat"), 16, 16, hat)
    write_png(i("afterburner_context"), 24, 24, flame)
    write_png(i("evasive_context"), 24, 24, roll_arrow)
    write_png(i("disengage_context"), 24, 24, leave_arrow)
    u = lambda name: p("uitextures", name + ".png")
    write_png(u("acframe"), 32, 32, frame((30, 125, 29, 255), (0, 0, 0, 255)))
    write_png(u("blackwhiteframe"), 32, 32, frame((255, 255, 255, 255), (0, 0, 0, 255)))
    write_png(u("targetframe"), 32, 32, frame((255, 255, 255, 255), (0, 0, 0, 0), (230, 30, 30, 255)))
