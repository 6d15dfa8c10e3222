"""The debriefing's soldier-row pictures, drawn from plain shapes (called by make_ui_pictures.py; run alone it
writes only these into the assets folder given, default assets/).

  uitextures/combatdebrief_alivebackground.png   32 x 32 row behind a soldier who came back: a dark blue
                                                 plate with a 1-pixel steel rim, lighter towards the top
  uitextures/combatdebrief_deadbackground.png    32 x 32 row behind a soldier who was lost: the same plate in
                                                 a dull dark red
  uitextures/combatdebrief_portraitframe.png     16 x 16 frame round the portrait and the loadout picture: a
                                                 2-pixel light rim round a near-black inside
"""
import os
import sys


def row_plate(base):
    def pixel(x, y):
        if x in (0, 31) or y in (0, 31):
            return (120, 132, 150, 255)
        shade = 18 - y // 2
        return (base[0] + shade, base[1] + shade, base[2] + shade, 255)
    return pixel


def portrait_frame(x, y):
    if min(x, y, 15 - x, 15 - y) < 2:
        return (190, 198, 214, 255)
    return (10, 12, 16, 255)


def write_debriefing_pictures(write_png, p):
    u = lambda name: p("uitextures", name + ".png")
    write_png(u("combatdebrief_alivebackground"), 32, 32, row_plate((24, 34, 58)))
    write_png(u("combatdebrief_deadbackground"), 32, 32, row_plate((58, 22, 24)))
    write_png(u("combatdebrief_portraitframe"), 16, 16, portrait_frame)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    from make_ui_pictures import write_png
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets")
    write_debriefing_pictures(write_png, lambda *parts: os.path.join(assets, *parts))
