"""Renders the list and hangar pictures of every flying craft in the aircraft table (run inside Blender):

    nice -n 10 blender -b -t 2 -P tools/make-aircraft-pictures/render_aircraft.py -- [assets folder]

For each "airplane." row of aircrafts.xml its "Image" (128 x 64, the geoscape and list picture; not for our own
flying craft, whose "Image" is the aircraft screen's design picture) and the "hangar/" variant (256 x 128, the purchase and hangar picture, seen from above as the base screen's hangars are), the list
picture three-quarter, under the shared light. Our craft are built
longer or bulkier by their soldier room and weapon slots, alien craft wider by their hit points. The base and
alien base markers and the air-combat pictures stay drawn by make_aircraft_pictures.py; the aircraft screen's
design pictures are rendered by render_aircraft_screen.py.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "blender-art"))
import art_scene as art  # noqa: E402
import art_models as models  # noqa: E402


def number(row, key):
    try:
        return float(row.get(key, "0") or 0)
    except ValueError:
        return 0.0


def build(row):
    """Builds the row's craft and returns the metres the picture should span."""
    name = row.get("Name", "")
    if name.startswith("airplane.alien."):
        hp = number(row, "HitPoints")
        radius = 3.0 + hp / 100.0
        return models.ufo(radius, radius * 0.28, pods=0 if hp < 100 else (3 if hp < 200 else 4))
    soldiers = number(row, "Soldiers")
    slots = number(row, "NormalWeapons") + number(row, "HeavyWeapons") + number(row, "SuperheavyWeapons")
    if soldiers:
        return models.human_craft(10 + soldiers * 0.4, 9 + slots, 1.1 + soldiers * 0.06, 2 + (soldiers > 10),
                                  mat="hull_light")
    return models.human_craft(9, 7 + slots, 0.7, 2)


def main():
    folder = art.assets_folder()
    art.reset(samples=24)
    count = 0
    for row in art.worksheet(os.path.join(folder, "aircrafts.xml")):
        image = row.get("Image", "")
        if not row.get("Name", "").startswith("airplane.") or not image or row.get("Name") == "airplane.human.base":
            continue
        art.clear_objects()
        size = build(row)
        art.three_quarter(size * 1.05, azimuth=40, elevation=22)
        head, tail = os.path.split(image)
        # Our own flying craft's "Image" is the aircraft screen's side-on design picture, over which the
        # hardpoints are placed; render_aircraft_screen.py renders it.
        if not (row.get("Name", "").startswith("airplane.human.") and row.get("ACImage")):
            art.render(os.path.join(folder, image + ".png"), 128, 64)
            count += 1
        # The hangar picture lies over the base screen's top-down hangar cells, so it is seen from above too.
        art.top_down(size * 1.9, size * 0.95)
        art.render(os.path.join(folder, head, "hangar", tail + ".png"), 256, 128)
        count += 1
    art.report("aircraft", count)


if __name__ == "__main__":
    main()
