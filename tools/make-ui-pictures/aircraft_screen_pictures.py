"""The aircraft equipment screen's own pictures, drawn from plain shapes (called by make_ui_pictures.py).

  uitextures/weaponframe2.png              32 x 32 frame of an aircraft row: a 2-pixel light grey rim round a
                                           dark blue-grey panel
  uitextures/blackframe.png                16 x 16 bar frame: a 1-pixel black rim round a dark trough
  ui_screens/ui_vehicles/buypanel.png      32 x 32 purchase row frame: a 4-pixel steel rim round a pale panel
                                           (the row's texts are black)
  uitextures/emptyaircraftslot.png,        16 x 24 seat icons, drawn tinted: a seat's outline (free place), a
  fullaircraftslot.png                     filled seat (soldier aboard)
  uitextures/vehicleaircraftslot.png       64 x 24 a vehicle's side view filling four seats' width
  ui_screens/ui_aircraft/weaponslot.png    32 x 32 hardpoint frame: a 2-pixel amber rim round a dark panel
  ui_screens/ui_aircraft/nameslot.png      32 x 32 hardpoint name plate: a 2-pixel grey rim round a slate panel
  ui_screens/ui_aircraft/weaponname.png    32 x 32 box of a weapon's name: a 2-pixel dark rim round black
  uitextures/troopgrid.png                 32 x 32 cell of a troop bay, drawn tinted almost black: a 2-pixel
                                           white rim round a faint panel
  uitextures/soldierframe.png              32 x 32 highlight of a troop card: a 3-pixel amber rim, open inside
"""


def weapon_frame(x, y):
    return (170, 176, 186, 255) if min(x, y, 31 - x, 31 - y) < 2 else (34, 40, 52, 235)


def black_frame(x, y):
    return (0, 0, 0, 255) if min(x, y, 15 - x, 15 - y) < 1 else (16, 16, 20, 220)


def buy_panel(x, y):
    return (80, 96, 120, 255) if min(x, y, 31 - x, 31 - y) < 4 else (214, 220, 228, 255)


def seat(filled):
    def pixel(x, y):
        # A backrest over a cushion, seen from the front.
        back = 3 <= x <= 12 and 2 <= y <= 14
        cushion = 1 <= x <= 14 and 15 <= y <= 21
        inside = back or cushion
        if not inside:
            return (0, 0, 0, 0)
        if filled:
            return (255, 255, 255, 255)
        rim = (back and (x in (3, 12) or y == 2)) or (cushion and (x in (1, 14) or y in (15, 21)))
        return (255, 255, 255, 255) if rim else (0, 0, 0, 0)
    return pixel


def vehicle(x, y):
    hull = 4 <= x <= 59 and 8 <= y <= 17
    turret = 22 <= x <= 40 and 3 <= y <= 8
    barrel = 40 <= x <= 56 and 5 <= y <= 6
    wheel = any((x + 0.5 - cx) ** 2 + (y + 0.5 - 19) ** 2 <= 16 for cx in (12, 24, 36, 48))
    return (255, 255, 255, 255) if hull or turret or barrel or wheel else (0, 0, 0, 0)


def rimmed(size, border, rim, panel):
    def pixel(x, y):
        return rim if min(x, y, size - 1 - x, size - 1 - y) < border else panel
    return pixel


def write_aircraft_screen_pictures(write_png, p):
    write_png(p("uitextures", "weaponframe2.png"), 32, 32, weapon_frame)
    write_png(p("uitextures", "blackframe.png"), 16, 16, black_frame)
    write_png(p("ui_screens", "ui_vehicles", "buypanel.png"), 32, 32, buy_panel)
    write_png(p("uitextures", "emptyaircraftslot.png"), 16, 24, seat(False))
    write_png(p("uitextures", "fullaircraftslot.png"), 16, 24, seat(True))
    write_png(p("uitextures", "vehicleaircraftslot.png"), 64, 24, vehicle)
    write_png(p("ui_screens", "ui_aircraft", "weaponslot.png"), 32, 32,
              rimmed(32, 2, (200, 150, 40, 255), (24, 28, 36, 220)))
    write_png(p("ui_screens", "ui_aircraft", "nameslot.png"), 32, 32,
              rimmed(32, 2, (150, 156, 166, 255), (52, 60, 74, 235)))
    write_png(p("ui_screens", "ui_aircraft", "weaponname.png"), 32, 32,
              rimmed(32, 2, (30, 34, 40, 255), (0, 0, 0, 255)))
    write_png(p("uitextures", "troopgrid.png"), 32, 32, rimmed(32, 2, (255, 255, 255, 255), (255, 255, 255, 110)))
    write_png(p("uitextures", "soldierframe.png"), 32, 32, rimmed(32, 3, (240, 180, 40, 255), (0, 0, 0, 0)))
