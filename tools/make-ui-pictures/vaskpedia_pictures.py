"""The encyclopedia's entry pictures, drawn from plain shapes (called by make_ui_pictures.py).

  vaskpedia/<entry>.png   256 x 160: a subject in a light colour over a dark gradient of the entry's own hue,
                          framed by a thin rim. The entries: invasion (saucers over the curve of the Earth),
                          velari and korrath (alien heads), mechanoid (a walker), alloys (stacked plates),
                          aurelite (a crystal), flashgrenade and rifle (hand weapons), lancer (a delta-wing
                          interceptor), fighter (an alien craft), missile, warden (a tracked vehicle),
                          trackercannon (a turret), platedarmour (a suit) and finalbriefing (a sealed file).
"""
import math

WIDTH, HEIGHT = 256, 160
RIM = (200, 210, 225, 255)


def _clamp(v):
    return max(0, min(255, int(v)))


def _inside_ellipse(u, v, cu, cv, ru, rv):
    return ((u - cu) / ru) ** 2 + ((v - cv) / rv) ** 2 <= 1.0


def _box(u, v, left, top, right, bottom):
    return left <= u <= right and top <= v <= bottom


# Each subject answers whether a point (u across, v down, both 0..1) lies on it.
def invasion(u, v):
    earth = math.hypot(u - 0.5, v - 1.9) < 1.05
    saucers = any(_inside_ellipse(u, v, cu, cv, 0.07, 0.025) or _inside_ellipse(u, v, cu, cv - 0.025, 0.03, 0.025)
                  for cu, cv in ((0.25, 0.3), (0.55, 0.22), (0.78, 0.4)))
    return earth or saucers


def alien_head(eye_gap):
    def subject(u, v):
        head = _inside_ellipse(u, v, 0.5, 0.45, 0.17, 0.3)
        eyes = any(_inside_ellipse(u, v, 0.5 + side * eye_gap, 0.42, 0.05, 0.07) for side in (-1, 1))
        return head and not eyes
    return subject


def mechanoid(u, v):
    body = _box(u, v, 0.38, 0.25, 0.62, 0.5)
    legs = any(abs(u - (0.5 + side * (0.08 + 0.25 * (v - 0.5)))) < 0.025 and 0.5 <= v <= 0.85 for side in (-1, 1))
    return body or legs or _inside_ellipse(u, v, 0.5, 0.2, 0.06, 0.06)


def alloys(u, v):
    return any(_box(u, v, 0.25 + 0.04 * k, 0.3 + 0.14 * k, 0.75 - 0.04 * k, 0.38 + 0.14 * k) for k in range(4))


def aurelite(u, v):
    return abs(u - 0.5) / 0.16 + abs(v - 0.5) / 0.38 <= 1.0


def grenade(u, v):
    return _inside_ellipse(u, v, 0.5, 0.55, 0.13, 0.22) or _box(u, v, 0.46, 0.22, 0.56, 0.34)


def rifle(u, v):
    barrel = _box(u, v, 0.15, 0.42, 0.85, 0.48)
    stock = _box(u, v, 0.15, 0.42, 0.32, 0.6)
    grip = _box(u, v, 0.45, 0.48, 0.5, 0.66)
    return barrel or stock or grip


def lancer(u, v):
    # A delta wing pointing up the picture.
    wing = 0.15 <= v <= 0.85 and abs(u - 0.5) <= 0.42 * (v - 0.15) / 0.7
    return wing and not (v > 0.7 and abs(u - 0.5) > 0.08)


def fighter(u, v):
    return _inside_ellipse(u, v, 0.5, 0.5, 0.35, 0.12) or _inside_ellipse(u, v, 0.5, 0.4, 0.12, 0.12)


def missile(u, v):
    body = _box(u, v, 0.2, 0.46, 0.75, 0.54)
    nose = 0.75 <= u <= 0.85 and abs(v - 0.5) <= 0.04 * (0.85 - u) / 0.1
    fins = 0.2 <= u <= 0.28 and abs(v - 0.5) <= 0.12 * (0.28 - u) / 0.08 + 0.04
    return body or nose or fins


def warden(u, v):
    hull = _box(u, v, 0.22, 0.42, 0.78, 0.62)
    turret = _box(u, v, 0.4, 0.3, 0.6, 0.42)
    gun = _box(u, v, 0.6, 0.34, 0.85, 0.37)
    wheels = any(_inside_ellipse(u, v, cu, 0.66, 0.05, 0.07) for cu in (0.3, 0.43, 0.57, 0.7))
    return hull or turret or gun or wheels


def tracker_cannon(u, v):
    return _inside_ellipse(u, v, 0.42, 0.55, 0.16, 0.14) or _box(u, v, 0.5, 0.48, 0.88, 0.54)


def plated_armour(u, v):
    torso = _box(u, v, 0.38, 0.28, 0.62, 0.7)
    shoulders = _inside_ellipse(u, v, 0.36, 0.32, 0.08, 0.06) or _inside_ellipse(u, v, 0.64, 0.32, 0.08, 0.06)
    seams = abs(v - 0.45) < 0.01 or abs(v - 0.58) < 0.01
    return (torso or shoulders) and not seams


def final_briefing(u, v):
    page = _box(u, v, 0.32, 0.18, 0.68, 0.82)
    lines = any(abs(v - (0.3 + 0.08 * k)) < 0.012 and 0.37 <= u <= 0.63 for k in range(5))
    seal = _inside_ellipse(u, v, 0.56, 0.72, 0.06, 0.08)
    return (page and not lines) or seal


# name: (subject, dark hue, subject colour)
ENTRIES = {
    "invasion": (invasion, (10, 20, 60), (120, 200, 255)),
    "velari": (alien_head(0.07), (30, 10, 40), (170, 230, 150)),
    "korrath": (alien_head(0.1), (40, 20, 10), (230, 170, 120)),
    "mechanoid": (mechanoid, (20, 20, 30), (200, 200, 210)),
    "alloys": (alloys, (25, 25, 35), (180, 190, 205)),
    "aurelite": (aurelite, (30, 20, 5), (250, 200, 60)),
    "flashgrenade": (grenade, (15, 25, 15), (240, 240, 200)),
    "rifle": (rifle, (20, 20, 20), (200, 170, 120)),
    "lancer": (lancer, (5, 15, 45), (220, 230, 245)),
    "fighter": (fighter, (30, 5, 30), (150, 255, 190)),
    "missile": (missile, (10, 10, 30), (250, 120, 60)),
    "warden": (warden, (15, 25, 10), (170, 190, 120)),
    "trackercannon": (tracker_cannon, (20, 15, 10), (200, 180, 140)),
    "platedarmour": (plated_armour, (10, 15, 30), (150, 170, 220)),
    "finalbriefing": (final_briefing, (45, 5, 5), (240, 230, 210)),
}


def entry_picture(subject, hue, colour):
    def pixel(x, y):
        if x < 2 or y < 2 or x >= WIDTH - 2 or y >= HEIGHT - 2:
            return RIM
        u, v = (x + 0.5) / WIDTH, (y + 0.5) / HEIGHT
        if subject(u, v):
            return colour + (255,)
        t = 1.0 - 0.6 * v
        return tuple(_clamp(c * (0.6 + t)) for c in hue) + (255,)
    return pixel


# Entries whose pictures render_vaskpedia.py renders in Blender; this drawing leaves them alone.
RENDERED = {"lancer", "fighter", "velari", "korrath", "mechanoid", "warden", "rifle", "missile", "trackercannon",
            "flashgrenade", "platedarmour", "alloys", "aurelite", "invasion", "finalbriefing"}


def write_vaskpedia_pictures(write_png, p):
    for name, (subject, hue, colour) in ENTRIES.items():
        if name in RENDERED:
            continue
        write_png(p("vaskpedia", name + ".png"), WIDTH, HEIGHT, entry_picture(subject, hue, colour))
