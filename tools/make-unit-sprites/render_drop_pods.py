"""Renders the two drop pods of the battle, in its projection (run inside Blender, see
tools/blender-art/art_scene.py):

    nice -n 10 blender -b -t 2 -P tools/make-unit-sprites/render_drop_pods.py -- [assets folder]

  units/halberd_pod/halberd_pod.png          32 x 48, the pod a soldier lands in, its foot on (16, 46)
  units/vehicle_droppod/vehicle_droppod.png  64 x 48, the pod a vehicle lands in, its foot on (32, 46)
The animations and definitions beside them are written by make_unit_sprites.py and make_vehicle_sprites.py,
which keep these rendered sheets unless "--flat" is given. A pod is a scorched capsule on landing legs with a
lit band, its hatch towards the viewer.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "blender-art"))
import art_scene as art  # noqa: E402

R = math.radians


def pod(radius, height):
    """A capsule standing on z = 0: a cylinder with a cone nose, fins, legs and a hatch facing the camera."""
    shell = art.material("pod_shell", (0.42, 0.44, 0.46), roughness=0.45, metallic=0.6)
    scorch = art.material("pod_scorch", (0.08, 0.07, 0.06), roughness=0.8)
    body = height * 0.55
    art.cylinder((0, 0, radius * 0.3 + body / 2), radius, body, shell, vertices=24, bevel=0.02)
    art.cylinder((0, 0, radius * 0.3 + body + height * 0.15), radius, height * 0.3, shell, vertices=24,
                 radius2=radius * 0.25)
    art.cylinder((0, 0, radius * 0.3 + body * 0.15), radius * 1.04, body * 0.3, scorch, vertices=24)
    art.cylinder((0, 0, radius * 0.3 + body * 0.75), radius * 1.02, 0.05, art.material("pod_band", (1.0, 0.55, 0.1),
                 emission=2.5), vertices=24)
    for k in range(4):
        a = R(45 + 90 * k)
        art.box((radius * 1.05 * math.cos(a), radius * 1.05 * math.sin(a), radius * 0.45),
                (0.06, radius * 0.5, radius * 0.9), "steel_dark", rotation=(0, 0, a + R(90)))
    # The hatch on the side the battle's camera looks from.
    a = R(-45)
    art.box((radius * 0.98 * math.cos(a), radius * 0.98 * math.sin(a), radius * 0.3 + body * 0.5),
            (0.04, radius * 0.9, body * 0.6), art.material("pod_hatch", (0.25, 0.27, 0.3), roughness=0.4,
                                                         metallic=0.7), rotation=(0, 0, a))


def render(path, width, height, pivot, metres_wide, radius, tall):
    art.clear_objects()
    pod(radius, tall)
    # The near edge of the pod's foot lands on the pivot's row: the camera aims at the point straight above the
    # foot's middle that projects to the picture's middle.
    per_metre = width / metres_wide
    above = ((pivot[1] - height / 2) / per_metre - radius * math.sin(R(30))) / math.cos(R(30))
    art.battle_iso(metres_wide if width >= height else metres_wide * height / width, (0, 0, above))
    art.render(path, width, height)
    art.tidy(path)


def main():
    folder = art.assets_folder()
    art.reset(samples=32)
    art.fill_light(45 + 180, 30, 1.2)
    render(os.path.join(folder, "units", "halberd_pod", "halberd_pod.png"), 32, 48, (16, 46), 1.5, 0.42, 2.0)
    render(os.path.join(folder, "units", "vehicle_droppod", "vehicle_droppod.png"), 64, 48, (32, 46), 3.2, 0.95, 2.0)
    art.report("drop pods", 2)


if __name__ == "__main__":
    main()
