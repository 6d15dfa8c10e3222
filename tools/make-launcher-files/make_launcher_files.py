#!/usr/bin/env python3
"""Draws the launcher's pictures and writes its documents into an assets folder.

Usage: tools/make-launcher-files/make_launcher_files.py [assets folder]   (default: the repository's assets/)

  launcher/static.bmp                 650 x 500 picture over the launcher dialog (24-bit BMP)
  launcher/play_button.png            the play button
  launcher/SkarvelansManual.pdf       the game manual      } the build links both beside the program
  launcher/SkarvelansQuickStart.pdf   the quick-start guide }
  launcher/extras/*.pdf               the short story, the development diary and the credits
Every picture is drawn here from plain shapes and every text is written here; nothing is taken from elsewhere.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "make-ui-pictures"))
from make_ui_pictures import clamp, write_png  # noqa: E402

PICTURE_W, PICTURE_H = 650, 500
BUTTON_W, BUTTON_H = 150, 64


def picture(x, y):
    """A night sky over a dark ridge, a pale moon and a field of stars."""
    t = y / PICTURE_H
    r, g, b = 10 + 40 * t, 18 + 50 * t, 40 + 70 * t
    ridge = PICTURE_H * 0.72 + 28 * math.sin(x / 53.0) + 14 * math.sin(x / 17.0 + 1.3)
    if y > ridge:
        depth = (y - ridge) / (PICTURE_H - ridge + 1)
        return (clamp(12 + 10 * depth), clamp(20 + 14 * depth), clamp(24 + 10 * depth))
    dx, dy = x - 500, y - 110
    distance = math.hypot(dx, dy)
    if distance < 42:
        shade = 1.0 - 0.25 * (distance / 42.0)
        return (clamp(225 * shade), clamp(228 * shade), clamp(210 * shade))
    glow = max(0.0, 1.0 - (distance - 42) / 90.0) * 40
    if (x * 7919 + y * 104729) % 997 == 0:
        return (230, 235, 255)
    return (clamp(r + glow), clamp(g + glow), clamp(b + glow))


def play_button(x, y):
    """A rounded green button with a white play triangle."""
    radius = 14
    cx = min(max(x, radius), BUTTON_W - 1 - radius)
    cy = min(max(y, radius), BUTTON_H - 1 - radius)
    if math.hypot(x - cx, y - cy) > radius:
        return (218, 218, 218, 0)
    shade = 1.0 - 0.35 * y / BUTTON_H
    if 60 <= x <= 96 and abs(y - BUTTON_H / 2) <= (96 - x) * 0.6:
        return (250, 250, 250, 255)
    return (clamp(40 * shade), clamp(150 * shade), clamp(60 * shade), 255)


def write_bmp(path, width, height, pixel):
    """A 24-bit bottom-up BMP."""
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)[:3]
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(header + info + data)


def pdf_text(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def write_pdf(path, title, paragraphs):
    """A plain A4 document in the built-in Helvetica, wrapped at 80 characters, 46 lines a page."""
    lines = [(title, 18)]
    for paragraph in paragraphs:
        lines.append(("", 11))
        words, line = paragraph.split(), ""
        for word in words:
            if len(line) + len(word) + 1 > 80:
                lines.append((line, 11))
                line = word
            else:
                line = (line + " " + word).strip()
        lines.append((line, 11))
    pages = [lines[i:i + 46] for i in range(0, len(lines), 46)]
    objects = ["<< /Type /Catalog /Pages 2 0 R >>", None,
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"]
    kids = []
    for page in pages:
        stream = "BT 56 790 Td 16 TL\n"
        for text, size in page:
            stream += "/F1 %d Tf (%s) Tj T*\n" % (size, pdf_text(text))
        stream += "ET"
        objects.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                       "/Contents %d 0 R >>" % len(objects))
        kids.append("%d 0 R" % len(objects))
    objects[1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(kids), len(kids))
    body = "%PDF-1.4\n"
    offsets = []
    for number, content in enumerate(objects, 1):
        offsets.append(len(body.encode("latin-1")))
        body += "%d 0 obj\n%s\nendobj\n" % (number, content)
    xref = len(body.encode("latin-1"))
    body += "xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    body += "".join("%010d 00000 n \n" % offset for offset in offsets)
    body += "trailer\n<< /Size %d /Root 1 0 R /Info << /Title (%s) >> >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, pdf_text(title), xref)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(body.encode("latin-1"))


MANUAL = [
    "Skarvelans is a game of defence against an enemy that arrives from the sky. You lead a small "
    "organisation that watches the world from its bases, sends aircraft to intercept intruders and squads "
    "to the places where they land.",
    "The launcher. Before the game opens, the launcher lets you choose the screen size and whether the game "
    "runs in a window, where your saved games are kept, and which mod is shown as chosen. Every installed mod "
    "is always active. Press the play button to start.",
    "The world view. Time runs while you watch the globe. Craft and landings appear as markers; select one to "
    "see what is known of it. Use the speed buttons to let time pass faster and the pause key to stop it.",
    "Bases. Each base has rooms that give it radar cover, hangars, workshops, laboratories and quarters. Build "
    "rooms next to existing ones. Research unlocks new equipment; workshops make it.",
    "Missions. When a squad reaches a landing, the battle is fought turn by turn. Move soldiers from cover to "
    "cover, keep them within sight of each other, and bring back what you find for your laboratories.",
    "Saving. The game saves automatically at the start of each month and after each battle. F5 makes a quick "
    "save and F9 loads it. In ironman mode there is a single save that the game keeps for you.",
    "Mods. A mod is a zip file with a modinfo.xml at its top. Install it from the launcher's Modding Tools "
    "panel; it is unpacked into assets/mods and merged over the game's own files at the next start.",
]
QUICK_START = [
    "1. Choose a screen size in the launcher and press play.",
    "2. Start a new campaign from the main menu and pick the region for your first base.",
    "3. Place a radar room and a hangar first; hire a few soldiers and one more pilot.",
    "4. Start research on the first alien materials you recover.",
    "5. When a landing is reported, send a squad before the markers fade.",
    "6. Watch your funds at the end of each month: the regions pay for results.",
]
STORY = [
    "The radar hut on Skarvel Point had not seen a real contact in eleven weeks, which was why Imre Dahl had "
    "learned to sleep with one ear on the speaker.",
    "The signal came at ten past three, a soft rising tone that no aircraft made. Dahl sat up, pulled the "
    "headset on, and wrote the bearing on the back of his hand because the logbook was out of reach.",
    "By the time the duty officer arrived the trace had split in two. One part turned north over the water. "
    "The other came down behind the ridge, slowly, as if it had somewhere to be and all night to get there.",
    "They drove out at first light. The heather was pressed flat in a circle forty paces wide, and in the "
    "middle of it lay something the size of a suitcase, warm to the touch, humming the same rising tone.",
    "Dahl stood over it longer than the others. Later he would say that it sounded like a question. At the "
    "time he only said that someone ought to answer it, and went back to the truck to fetch the radio.",
]
DIARY = [
    "Week 1. The first build opens a window and shows a globe that does not yet turn. It is a start.",
    "Week 4. The window system reads its screens from scripts now; the main menu is the first one.",
    "Week 9. Saving and loading a campaign works end to end; the first saved game survived a restart.",
    "Week 14. The launcher gets its own dialog, with a news area and a place to install mods.",
    "Week 20. First full playthrough of a month of campaign time without a crash. Time for the details.",
]
CREDITS = [
    "Design, programming, pictures, sounds and texts: the Skarvelans developers.",
    "Built with free software: SDL2, Lua, TinyXML, zlib, libpng, libjpeg-turbo, OpenJPEG, libvorbis, protobuf, "
    "libcurl, wxWidgets and the DejaVu fonts.",
    "Thanks to everyone who played the early builds and wrote down what went wrong.",
]


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    launcher = os.path.join(assets, "launcher")
    write_bmp(os.path.join(launcher, "static.bmp"), PICTURE_W, PICTURE_H, picture)
    write_png(os.path.join(launcher, "play_button.png"), BUTTON_W, BUTTON_H, play_button)
    write_pdf(os.path.join(launcher, "SkarvelansManual.pdf"), "Skarvelans: Game Manual", MANUAL)
    write_pdf(os.path.join(launcher, "SkarvelansQuickStart.pdf"), "Skarvelans: Quick-Start Guide", QUICK_START)
    extras = os.path.join(launcher, "extras")
    write_pdf(os.path.join(extras, "signals_over_skarvel.pdf"), "Signals over Skarvel", STORY)
    write_pdf(os.path.join(extras, "development_diary.pdf"), "Skarvelans Development Diary", DIARY)
    write_pdf(os.path.join(extras, "credits.pdf"), "Credits", CREDITS)


if __name__ == "__main__":
    main()
