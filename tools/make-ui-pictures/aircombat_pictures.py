"""The air-combat screen's own pictures, drawn from plain shapes (called by make_ui_pictures.py).

  aircraft/aircombat/selection.png          64 x 64 selection mark: a broken green ring, so that its turn shows
  aircraft/aircombat/explosion.png,         64 x 64 bursts: a ragged fireball, white-hot in the middle through
  explosion_human.png                       yellow and orange to a rim of dark smoke, for a hit on a UFO; the
                                            same burst in white and blue with violet smoke for a hit on one of
                                            ours (the screen grows it from nothing and fades it out)
  aircraft/aircombat/headingpath.png        4 x 4 white dot of a course line, tinted when drawn
  aircraft/aircombat/headingtarget.png      8 x 8 white ring that ends a course line
  aircraft/aircombat/ufoscout100.png        96 x 96 saucer seen from above, the target box's first picture
                                            (rendered by render_aircraft_combat.py; drawn here only when missing
                                            or with "--flat")
  aircraft/aircombat/background.png         512 x 512 ground under the combat view: dim navy sea with soft grey
                                            clouds (rendered by render_aircraft_combat.py; this flat one is
                                            drawn only when missing or with "--flat")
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
import os
import random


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


def _noise(seed, cells):
    """A smooth random field over the unit square, from a grid of cells x cells values."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    def at(u, v):
        u, v = u % 1.0 * cells, v % 1.0 * cells
        i, j = min(int(u), cells - 1), min(int(v), cells - 1)
        fu, fv = u - i, v - j
        fu, fv = fu * fu * (3 - 2 * fu), fv * fv * (3 - 2 * fv)
        top = grid[j][i] * (1 - fu) + grid[j][i + 1] * fu
        bottom = grid[j + 1][i] * (1 - fu) + grid[j + 1][i + 1] * fu
        return top * (1 - fv) + bottom * fv

    return at


def burst(stops, seed):
    """A fireball: its edge torn by noise, its colour running through `stops` (pairs of a depth 0..1 from
    the middle and an RGBA colour) with puffs of the outer colour round the rim."""
    coarse, fine = _noise(seed, 5), _noise(seed + 1, 11)

    def colour_at(t):
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                f = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                return tuple(a + (b - a) * f for a, b in zip(c0, c1))
        return stops[-1][1]

    def pixel(x, y):
        u, v = (x + 0.5) / 64, (y + 0.5) / 64
        r, _ = _polar(x, y, 64)
        n = 0.65 * coarse(u, v) + 0.35 * fine(u, v)
        edge = 0.62 + 0.38 * n
        if r >= edge:
            return (0, 0, 0, 0)
        # Depth from the middle, pushed outwards where the noise is low, so hot and sooty streaks mix.
        t = min(1.0, r / edge + (0.5 - fine(v, u)) * 0.35)
        t = max(0.0, t)
        red, green, blue, alpha = colour_at(t)
        # The last few pixels fade, so the torn edge is soft.
        alpha *= min(1.0, (edge - r) * 12)
        return (int(red), int(green), int(blue), int(alpha))

    return pixel


FIRE = [(0.0, (255, 255, 235, 255)), (0.25, (255, 230, 120, 255)), (0.5, (250, 140, 30, 250)),
        (0.75, (190, 50, 15, 230)), (0.9, (70, 40, 30, 200)), (1.0, (40, 35, 32, 120))]
BLUE_FIRE = [(0.0, (255, 255, 255, 255)), (0.25, (200, 235, 255, 255)), (0.5, (90, 160, 255, 250)),
             (0.75, (50, 70, 210, 230)), (0.9, (45, 35, 80, 200)), (1.0, (35, 32, 45, 120))]


def sea_and_clouds():
    """The flat stand-in of the rendered ground: a dim navy sea under soft clouds of value noise."""
    coarse, fine = _noise(3, 4), _noise(5, 13)

    def pixel(x, y):
        u, v = (x + 0.5) / 512, (y + 0.5) / 512
        cloud = max(0.0, min(1.0, (0.7 * coarse(u, v) + 0.3 * fine(u, v) - 0.45) * 4))
        sea = (4, 7, 16)
        sky = (44, 50, 66)
        return tuple(int(a + (b - a) * cloud) for a, b in zip(sea, sky)) + (255,)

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


def write_aircombat_pictures(write_png, p, flat=False):
    """Writes every picture above; p joins path parts onto the assets folder. A rendered target box picture
    stays unless flat is set."""
    a = lambda name: p("aircraft", "aircombat", name + ".png")
    write_png(a("selection"), 64, 64, selection)
    write_png(a("explosion"), 64, 64, burst(FIRE, 7))
    write_png(a("explosion_human"), 64, 64, burst(BLUE_FIRE, 11))
    write_png(a("headingpath"), 4, 4, dot(4, False))
    write_png(a("headingtarget"), 8, 8, dot(8, True))
    if flat or not os.path.exists(a("background")):
        write_png(a("background"), 512, 512, sea_and_clouds())
    if flat or not os.path.exists(a("ufoscout100")):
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
