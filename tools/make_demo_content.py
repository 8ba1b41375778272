#!/usr/bin/env python3
"""Builds the development content server's tree: OUT/assets/... laid out as the real server.

Every file of the tree is one row of ITEMS below. A row names its place below assets/ and how it
is made: Copy() takes a source file from tools/demo/, Generated() runs a function of this script.
Rows whose output is already up to date are skipped, so running the script again is cheap.

To add content, add rows (or a small function and a Generated row); nothing else changes.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

DEMO = os.path.join(os.path.dirname(os.path.realpath(__file__)), "demo")
GAMES = os.path.join(DEMO, "games")
REPO = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))


class Copy:
    """A file taken byte for byte from tools/demo/."""

    def __init__(self, source):
        self.source = os.path.join(DEMO, source)

    def inputs(self):
        return [self.source]

    def up_to_date(self, target):
        try:
            if os.path.getsize(target) != os.path.getsize(self.source):
                return False
            with open(target, "rb") as a, open(self.source, "rb") as b:
                return a.read() == b.read()
        except OSError:
            return False

    def build(self, tmp_path):
        with open(self.source, "rb") as src, open(tmp_path, "wb") as dst:
            dst.write(src.read())


class Generated:
    """A file written by make(path); rebuilt when older than this script or any of inputs."""

    def __init__(self, make, inputs=()):
        self.make = make
        self.extra = [os.path.join(DEMO, p) for p in inputs]

    def inputs(self):
        return [os.path.realpath(__file__)] + self.extra

    def up_to_date(self, target):
        try:
            built = os.path.getmtime(target)
            return all(os.path.getmtime(p) <= built for p in self.inputs())
        except OSError:
            return False

    def build(self, tmp_path):
        self.make(tmp_path)


class LessonVideo:
    """A short lesson video made with ffmpeg: a coloured card with the item code, a gentle tone.

    Kept once made: the script changing does not remake the videos (they take the longest)."""

    COLOURS = ["#ff7675", "#74b9ff", "#55efc4", "#fdcb6e", "#a29bfe", "#fab1a0"]

    def __init__(self, code):
        self.code = code

    def inputs(self):
        return []

    def up_to_date(self, target):
        try:
            return os.path.getsize(target) > 0
        except OSError:
            return False

    def build(self, tmp_path):
        colour = self.COLOURS[sum(map(ord, self.code)) % len(self.COLOURS)]
        font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
        text = "drawtext=fontfile=%s:text='%s':fontsize=44:fontcolor=white:x=(w-tw)/2:y=(h-th)/2+18*sin(3*t)" % (font, self.code)
        if not os.path.exists(font):
            text = "null"
        subprocess.run(
            ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
             "-f", "lavfi", "-i", "color=c=%s:s=320x180:d=3:r=15,%s" % (colour, text),
             "-f", "lavfi", "-i", "sine=f=523:d=3",
             "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
             "-c:a", "aac", "-b:a", "48k", "-shortest", "-movflags", "+faststart",
             "-f", "mp4", tmp_path],
            check=True)


# The sample game a lesson item gets, by the four characters of its code before "-": every
# kind of game of the book structures has one of the games made for this app.
GAME_FOR_KIND = {
    "pz1": "count_apples.dpm", "cnt": "count_apples.dpm",
    "mch": "match_colors.dpm",
    "drg": "which_bigger.dpm", "srt": "which_bigger.dpm",
    "qz1": "pick_letter.dpm", "let": "pick_letter.dpm", "wrd": "pick_letter.dpm",
}
# Lessons of every book that get their files; the others stay without, as on a new server.
DEMO_LESSONS = ("1", "2")


def lesson_rows():
    """Rows for the first lessons of every textbook of every grade, read from the app's book
    structures, so the demo server holds exactly the files the app asks for."""
    rows = []
    for grade in range(1, 6):
        path = os.path.join(REPO, "assets", "xml_v5", "bookstructure%d.xml" % grade)
        try:
            with open(path, encoding="utf-8-sig") as f:
                xml = f.read()
        except OSError:
            continue
        for book, body in re.findall(r"<([a-z_]+)>(.*?)</\1>", xml, re.S):
            for lesson_id, items in re.findall(r'<Lesson Id="(\d+)" LessonStructure_mylesson="([^"]*)"', body):
                if lesson_id not in DEMO_LESSONS or (lesson_id == "2" and not (grade == 1 and book == "mathematics")):
                    continue
                for piece in filter(None, items.split(",")):
                    code = piece.split("=")[0]
                    if not re.fullmatch(r"[a-z][a-z0-9]{3}-\d\d", code):
                        continue
                    folder = "books/%s%d/lesson%s/" % (book, grade, lesson_id)
                    if code.startswith("e"):
                        rows.append((folder + code + ".mp4", LessonVideo(code)))
                    else:
                        game = GAME_FOR_KIND.get(code[1:4], "count_apples.dpm")
                        rows.append((folder + code + ".dpm", Copy("games/" + game)))
    return rows


# Target paths are relative to assets/; the folders follow the content server's layout
# (books/<book><grade>/lesson<id>/<code><extension>, sounds/..., videos/..., pdf/<grade>/...).
ITEMS = [
    # Grade 1 mathematics, lesson 1: the two sample game modules.
    ("books/mathematics1/lesson1/gpz1-01.dpm", Copy("games/count_apples.dpm")),
    ("books/mathematics1/lesson1/gpz1-02.dpm", Copy("games/which_bigger.dpm")),
    # Lesson 9 holds the fixtures for the game sandbox tests; no book structure lists them.
    ("books/mathematics1/lesson9/broken.dpm", Copy("games/broken.dpm")),
    ("books/mathematics1/lesson9/evil.dpm", Copy("games/evil.dpm")),
    ("books/mathematics1/lesson9/evil_import.dpm", Copy("games/evil_import.dpm")),
]

class ContentAudio:
    """A short MP3 for the song and dictation pages: a little tune made with sox (song) or a
    spoken line made with espeak-ng (dictation), encoded with lame. Kept once made."""

    TUNES = ["C4 E4 G4 E4", "D4 F4 A4 F4", "E4 G4 B4 G4", "C4 D4 E4 C4", "G4 E4 C4 E4"]

    def __init__(self, code, spoken):
        self.code = code
        self.spoken = spoken

    def inputs(self):
        return []

    def up_to_date(self, target):
        try:
            return os.path.getsize(target) > 0
        except OSError:
            return False

    def build(self, tmp_path):
        wav = tmp_path + ".wav"
        try:
            if self.spoken:
                subprocess.run(["espeak-ng", "-v", "fa", "-s", "140", "-w", wav, "املا " + self.code[-2:]],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            else:
                notes = self.TUNES[sum(map(ord, self.code)) % len(self.TUNES)].split()
                parts = []
                for i, n in enumerate(notes * 2):
                    part = "%s.%d.wav" % (tmp_path, i)
                    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", part, "synth", "0.35", "pluck", n],
                                   check=True)
                    parts.append(part)
                subprocess.run(["sox"] + parts + [wav], check=True)
                for part in parts:
                    os.unlink(part)
            subprocess.run(["lame", "--quiet", "-b", "48", wav, tmp_path], check=True)
        finally:
            if os.path.exists(wav):
                os.unlink(wav)


def tiny_pdf(title, pages=2):
    """A small valid PDF worksheet: one line of text per page, written by hand (no libraries)."""
    def make(path):
        objs = ["<< /Type /Catalog /Pages 2 0 R >>", None, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
        kids = []
        for n in range(1, pages + 1):
            text = "BT /F1 28 Tf 72 720 Td (%s - page %d) Tj ET" % (title, n)
            objs.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text))
            objs.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R "
                        "/Resources << /Font << /F1 3 0 R >> >> >>" % len(objs))
            kids.append("%d 0 R" % len(objs))
        objs[1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(kids), pages)
        out = b"%PDF-1.4\n"
        offsets = []
        for i, body in enumerate(objs, 1):
            offsets.append(len(out))
            out += ("%d 0 obj\n%s\nendobj\n" % (i, body)).encode("latin-1")
        xref = len(out)
        out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)).encode()
        out += "".join("%010d 00000 n \n" % o for o in offsets).encode()
        out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)).encode()
        with open(path, "wb") as f:
            f.write(out)
    return make


def content_rows():
    """Rows for the content pages of every grade, read from the app's book structures: songs and
    dictation audio, films, worksheets and the video series, in the server's folders."""
    rows = []
    units = {
        "song": lambda g, c: ("sounds/song/%d/%s.mp3" % (g, c), ContentAudio(c, False)),
        "dictationout": lambda g, c: ("sounds/dictation/%d/2/%s.mp3" % (g, c), ContentAudio(c, True)),
        "dictationin": lambda g, c: ("sounds/dictation/%d/1/%s.mp3" % (g, c), ContentAudio(c, True)),
        "cartoon": lambda g, c: ("videos/film_animation/%d/%s.mp4" % (g, c), LessonVideo(c)),
        "magic": lambda g, c: ("videos/film_animation/%d/%s.mp4" % (g, c), LessonVideo(c)),
        "pdf": lambda g, c: ("pdf/%d/%s.pdf" % (g, c), Generated(tiny_pdf("Worksheet " + c, 2 + int(c[-1]) % 3))),
        "tilmaro1": lambda g, c: ("videos/tilmaro1/%s.mp4" % c, LessonVideo(c)),
        "tilmaro2": lambda g, c: ("videos/tilmaro2/%s.mp4" % c, LessonVideo(c)),
        "protect_your_self": lambda g, c: ("videos/protect_your_self/%s.mp4" % c, LessonVideo(c)),
        "secret_mus": lambda g, c: ("videos/secret_mus/%s.mp4" % c, LessonVideo(c)),
    }
    for grade in range(1, 6):
        path = os.path.join(REPO, "assets", "xml_v5", "bookstructure%d.xml" % grade)
        try:
            with open(path, encoding="utf-8-sig") as f:
                xml = f.read()
        except OSError:
            continue
        for unit, items in re.findall(r'LessonStructure_([a-z_0-9]+)="([^"]*)"', xml):
            if unit not in units:
                continue
            for piece in filter(None, items.split(",")):
                code = piece.split("=")[0]
                if re.fullmatch(r"[a-z][a-z0-9]{3}-\d\d", code):
                    rows.append(units[unit](grade, code))
    return rows


ITEMS += content_rows()
# The lessons of the book structures; a row named twice (a code listed twice) is made once.
ITEMS += [row for row in lesson_rows() if row[0] not in {r for r, _ in ITEMS}]
ITEMS = list({rel: how for rel, how in ITEMS}.items())


def check_target(rel):
    parts = rel.split("/")
    if rel.startswith("/") or any(p in ("", ".", "..") for p in parts) or "\\" in rel:
        raise SystemExit("make_demo_content: bad target path in ITEMS: %r" % rel)


def build_item(assets, rel, how):
    check_target(rel)
    target = os.path.join(assets, *rel.split("/"))
    if how.up_to_date(target):
        return False
    folder = os.path.dirname(target)
    os.makedirs(folder, exist_ok=True)
    # Build under a temporary name in the same folder, then rename: a server never serves half a file.
    fd, tmp = tempfile.mkstemp(prefix=".part-", dir=folder)
    os.close(fd)
    try:
        how.build(tmp)
        os.chmod(tmp, 0o644)
        os.replace(tmp, target)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the folder that gets assets/ (the content server's --root)")
    args = ap.parse_args()

    assets = os.path.join(os.path.realpath(args.out), "assets")
    written = 0
    for rel, how in ITEMS:
        if build_item(assets, rel, how):
            written += 1
            print("make_demo_content: wrote %s" % rel)
    print("make_demo_content: %d written, %d up to date, in %s" % (written, len(ITEMS) - written, assets))
    return 0


if __name__ == "__main__":
    sys.exit(main())
