#!/usr/bin/env python3
"""Builds the development content server's tree: OUT/assets/... laid out as the real server.

Every file of the tree is one row of ITEMS below. A row names its place below assets/ and how it
is made: Copy() takes a source file from tools/demo/, Generated() runs a function of this script.
Rows whose output is already up to date are skipped, so running the script again is cheap.

To add content, add rows (or a small function and a Generated row); nothing else changes.
"""

import argparse
import base64
import concurrent.futures
import filecmp
import hashlib
import json
import os
import random
import re
import shutil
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


class Cached:
    """A media file that takes long to make: made once per recipe into OUT/.cache/ (outside
    assets/, so the server never lists it), and copied from there. Changing a title, the words
    or RECIPE makes a new file; everything else is reused across builds."""

    RECIPE = "2"
    cache_dir = None   # set by main()

    def inputs(self):
        return []

    def cache_file(self):
        key = "\n".join([self.RECIPE, type(self).__name__] + list(self.recipe()))
        return os.path.join(self.cache_dir, hashlib.sha1(key.encode("utf-8")).hexdigest() + self.SUFFIX)

    def up_to_date(self, target):
        cached = self.cache_file()
        try:
            return os.path.getsize(target) > 0 and filecmp.cmp(target, cached, shallow=False)
        except OSError:
            return False

    def build(self, tmp_path):
        cached = self.cache_file()
        if not os.path.exists(cached):
            os.makedirs(self.cache_dir, exist_ok=True)
            with tempfile.TemporaryDirectory(dir=self.cache_dir) as work:
                made = os.path.join(work, "made" + self.SUFFIX)
                self.make(made, work)
                os.replace(made, cached)
        shutil.copyfile(cached, tmp_path)


def speak(text, wav):
    """Persian speech with espeak-ng's Persian voice, a little slower than its default."""
    subprocess.run(["espeak-ng", "-v", "fa", "-s", "125", "-p", "60", "-w", wav, text],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


FONT = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf"
ART = os.path.join(REPO, "assets", "art")


class LessonVideo(Cached):
    """A short video: a title card in Persian over a coloured scene where a ball, a spinning
    square and the app's owl move, with the title and a line spoken in Persian (espeak-ng and
    sox for the voice, ffmpeg for the picture)."""

    SUFFIX = ".mp4"
    COLOURS = ["#ff7675", "#74b9ff", "#55efc4", "#fdcb6e", "#a29bfe", "#fab1a0"]

    def __init__(self, code, title, subtitle, line):
        self.code, self.title, self.subtitle, self.line = code, title or code, subtitle, line

    def recipe(self):
        return [self.code, self.title, self.subtitle, self.line]

    def make(self, out, work):
        colour = self.COLOURS[sum(map(ord, self.code)) % len(self.COLOURS)]
        voice = os.path.join(work, "voice.wav")
        speak("%s. %s" % (self.title, self.line), voice)
        wav = os.path.join(work, "track.wav")
        # A breath of silence before and after the words.
        subprocess.run(["sox", voice, "-r", "44100", wav, "pad", "0.6", "0.8"], check=True)
        seconds = float(subprocess.run(["soxi", "-D", wav], check=True, capture_output=True, text=True).stdout)
        for name, text in (("title.txt", self.title), ("subtitle.txt", self.subtitle)):
            with open(os.path.join(work, name), "w", encoding="utf-8") as f:
                # ffmpeg's text filter joins letters but draws the font's visible mark for a
                # zero-width non-joiner; a space breaks the joining the same way and draws nothing.
                f.write(text.replace("\u200c", " "))
        size = 46 if len(self.title) <= 16 else 38 if len(self.title) <= 24 else 30
        d = "%.2f" % seconds
        scene = ";".join([
            "[1:v]scale=150:-1,format=rgba[body]",
            "[2:v]scale=150:-1,format=rgba[face]",
            "[body][face]overlay=0:0[owl]",
            "color=c=#ffd93d:s=56x56:d=%s:r=15,format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='255*lte(hypot(X-28,Y-28),27)'[ball]" % d,
            "color=c=#6c5ce7:s=44x44:d=%s:r=15,format=rgba,rotate=a='t*2':c=none:ow=64:oh=64[box]" % d,
            "[0:v]drawbox=x=0:y=300:w=640:h=60:color=#ffffff@0.35:t=fill[sky]",
            "[sky][ball]overlay=x='300+240*sin(t*1.1)':y='250-abs(sin(t*3))*90'[a]",
            "[a][box]overlay=x='520-420*(0.5+0.5*sin(t*0.7))':y='40+14*cos(t*2)'[b]",
            "[b]drawbox=x=120:y=96:w=400:h=128:color=#ffffff@0.9:t=fill,"
            "drawtext=fontfile=%s:textfile=%s:fontsize=%d:fontcolor=#2d3436:x=(w-tw)/2:y=110,"
            "drawtext=fontfile=%s:textfile=%s:fontsize=24:fontcolor=#6c5ce7:x=(w-tw)/2:y=178[c]"
            % (FONT, os.path.join(work, "title.txt"), size, FONT, os.path.join(work, "subtitle.txt")),
            "[c][owl]overlay=x=24:y='190-abs(sin(t*2.4))*22'[v]",
        ])
        subprocess.run(
            ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
             "-f", "lavfi", "-i", "color=c=%s:s=640x360:d=%s:r=15" % (colour, d),
             "-i", os.path.join(ART, "mascot_body.svg"), "-i", os.path.join(ART, "mascot_face_happy.svg"),
             "-i", wav,
             "-filter_complex", scene, "-map", "[v]", "-map", "3:a", "-t", d,
             "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
             "-c:a", "aac", "-b:a", "64k", "-movflags", "+faststart", "-f", "mp4", out],
            check=True)


GRADE_NAMES = ["اول", "دوم", "سوم", "چهارم", "پنجم"]
BOOK_NAMES = {"mathematics": "ریاضی", "science": "علوم", "persian": "فارسی"}
LESSON_LINE = "سلام بچه‌ها! بیایید با هم یاد بگیریم."
FILM_LINE = "سلام بچه‌ها! با هم تماشا کنیم."
# Dictation words by grade, from easy to harder; each item reads four of them.
DICTATION_WORDS = [
    ["آب", "بابا", "نان", "دست", "سیب", "باران", "مادر", "توپ", "بادبادک", "کتاب", "درخت", "ماه"],
    ["مدرسه", "دوست", "پرنده", "گلدان", "خورشید", "کوه", "جنگل", "دریا", "پنجره", "آسمان", "ستاره", "دفتر"],
    ["مهربان", "کتابخانه", "پروانه", "زمستان", "تابستان", "همسایه", "بهار", "میوه", "دانش‌آموز", "ورزش", "پاییز", "شهر"],
    ["دانشمند", "طبیعت", "مسافرت", "هواپیما", "کشاورز", "تلاش", "آزمایش", "روستا", "امید", "سلامتی", "همکاری", "صبر"],
    ["اختراع", "محیط زیست", "فرهنگ", "میهن", "دانشگاه", "مسئولیت", "ستاره‌شناس", "جغرافیا", "اقیانوس", "آینده", "احترام", "آرامش"],
]


def dictation_words(grade, code):
    words = DICTATION_WORDS[grade - 1]
    start = (int(code[-2:]) - 1) * 3 % len(words)
    return (words + words)[start:start + 4]


class GameSound(Cached):
    """A sound of a sample game, MP3: the question read aloud in Persian, or a short tune for a
    right ("right") or a wrong ("wrong") answer made with sox."""

    SUFFIX = ".mp3"
    TUNES = {"right": [("pluck", "C5", 0.12), ("pluck", "E5", 0.12), ("pluck", "G5", 0.3)],
             "wrong": [("square", "A2", 0.16), ("square", "F2", 0.3)]}

    def __init__(self, kind, text=""):
        self.kind, self.text = kind, text

    def recipe(self):
        return [self.kind, self.text]

    def make(self, out, work):
        wav = os.path.join(work, "sound.wav")
        if self.kind == "question":
            voice = os.path.join(work, "voice.wav")
            speak(self.text, voice)
            subprocess.run(["sox", voice, "-r", "22050", "-c", "1", wav, "pad", "0.1", "0.2"], check=True)
        else:
            parts = []
            for i, (shape, note, seconds) in enumerate(self.TUNES[self.kind]):
                part = os.path.join(work, "part%d.wav" % i)
                subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", part, "synth", str(seconds), shape, note,
                                "vol", "0.4", "fade", "0", str(seconds), "0.05"], check=True)
                parts.append(part)
            subprocess.run(["sox"] + parts + [wav], check=True)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "32", wav, out], check=True)

    def data_url(self):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "sound" + self.SUFFIX)
            self.build(path)
            with open(path, "rb") as f:
                return "data:audio/mpeg;base64," + base64.b64encode(f.read()).decode("ascii")


class SampleGame(Generated):
    """A sample game of tools/demo/games/ with its sounds inside: each round's question read aloud
    as the round begins, a sound with every wrong answer and one when the game is won. A
    downloaded module is a single file, so the sounds travel in it as data: URLs and the game
    plays them through game.playSound. A game needs only `id: root` on its root item, its calls
    of game.incorrect and game.finish, and its questions: a list `questions: [...]` of texts
    with a `property int round` that says which is asked (else the text of its "question_txt",
    or its first Persian text, asked once)."""

    def __init__(self, template):
        super().__init__(self.make_game, ["games/" + template])
        self.template = os.path.join(GAMES, template)

    made = {}   # template path -> the game with its sounds, made once per run

    def text(self):
        if self.template not in self.made:
            with open(self.template, encoding="utf-8") as f:
                self.made[self.template] = with_sounds(f.read()).encode("utf-8")
        return self.made[self.template]

    def up_to_date(self, target):
        try:
            with open(target, "rb") as f:
                return f.read() == self.text()
        except OSError:
            return False

    def make_game(self, path):
        with open(path, "wb") as f:
            f.write(self.text())


def questions_of(qml):
    """The game's questions in the order it asks them, and whether it asks them by rounds."""
    listed = re.search(r"\bquestions:\s*\[(.*?)\]", qml, re.S)
    if listed and re.search(r"^\s*property int round\b", qml, re.M):
        return re.findall(r'"([^"]+)"', listed.group(1)), True
    found = (re.search(r'objectName:\s*"question_txt"[^}]*?\btext:\s*"([^"]+)"', qml, re.S)
             or re.search(r'\btext:\s*"([^"]*[\u0600-\u06ff][^"]*)"', qml))
    return ([found.group(1)] if found else []), False


def with_sounds(qml):
    if not re.search(r"^\s*id:\s*root\s*$", qml, re.M):
        return qml
    questions, by_rounds = questions_of(qml)
    sounds = {"right": GameSound("right").data_url(), "wrong": GameSound("wrong").data_url(),
              "questions": [GameSound("question", q).data_url() for q in questions]}
    qml = qml.replace("game.incorrect(", "root.answered(false), game.incorrect(")
    qml = qml.replace("game.finish(", "root.answered(true), game.finish(")
    end = qml.rstrip().rfind("}")
    layer = """
    // Made with the demo content: each question read aloud as its round begins, a sound for a
    // wrong answer and one for the game won.
    readonly property var sounds: (%s)
    function say(source) {
        if (typeof game !== "undefined" && game && game.playSound && source)
            game.playSound(source)
    }
    function answered(right) { say(sounds[right ? "right" : "wrong"]) }
    Timer { id: askQuestion; interval: 300; running: true; onTriggered: root.say(root.sounds.questions[%s]) }
""" % (json.dumps(sounds, indent=8), "root.round" if by_rounds else "0")
    if by_rounds:
        layer += "    Connections { target: root; function onRoundChanged() { askQuestion.restart() } }\n"
    return qml[:end] + layer + qml[end:]


# The sample game a lesson item gets, by the four characters of its code before "-": every
# kind of game of the book structures has a game of its own, made for this app.
GAME_FOR_KIND = {
    "pz1": "fill_shape.dpm", "cnt": "count_apples.dpm", "mch": "match_colors.dpm",
    "drg": "fruit_basket.dpm", "srt": "sort_balloons.dpm", "qz1": "which_bigger.dpm",
    "let": "pick_letter.dpm", "wrd": "build_word.dpm",
}


def lesson_rows():
    """Rows for every lesson of every textbook of every grade, read from the app's book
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
                for piece in filter(None, items.split(",")):
                    code, _, title = piece.partition("=")
                    if not re.fullmatch(r"[a-z][a-z0-9]{3}-\d\d", code):
                        continue
                    folder = "books/%s%d/lesson%s/" % (book, grade, lesson_id)
                    if code.startswith("e"):
                        subtitle = "%s، کلاس %s" % (BOOK_NAMES.get(book, ""), GRADE_NAMES[grade - 1])
                        rows.append((folder + code + ".mp4", LessonVideo(code, title, subtitle, LESSON_LINE)))
                    else:
                        game = GAME_FOR_KIND.get(code[1:4], "count_apples.dpm")
                        rows.append((folder + code + ".dpm", SampleGame(game)))
    return rows


# Target paths are relative to assets/; the folders follow the content server's layout
# (books/<book><grade>/lesson<id>/<code><extension>, sounds/..., videos/..., pdf/<grade>/...).
ITEMS = [
    # Grade 1 mathematics, lesson 1: counting, and the puzzle of the missing shapes.
    ("books/mathematics1/lesson1/gpz1-01.dpm", SampleGame("count_apples.dpm")),
    ("books/mathematics1/lesson1/gpz1-02.dpm", SampleGame("fill_shape.dpm")),
    # The dragging game, which no first lesson has.
    ("books/science1/lesson2/gdrg-02.dpm", SampleGame("fruit_basket.dpm")),
    # Lesson 9 holds the fixtures for the game sandbox tests; no book structure lists them.
    ("books/mathematics1/lesson9/broken.dpm", Copy("games/broken.dpm")),
    ("books/mathematics1/lesson9/evil.dpm", Copy("games/evil.dpm")),
    ("books/mathematics1/lesson9/evil_import.dpm", Copy("games/evil_import.dpm")),
]

class ContentAudio(Cached):
    """A short MP3 for the song and dictation pages, encoded with lame. A song: its title spoken,
    then a little tune made with sox. A dictation: its title, then each word spoken twice with a
    pause to write it (espeak-ng's Persian voice)."""

    SUFFIX = ".mp3"
    TUNES = ["C4 E4 G4 E4", "D4 F4 A4 F4", "E4 G4 B4 G4", "C4 D4 E4 C4", "G4 E4 C4 E4"]

    def __init__(self, code, title, words=()):
        self.code, self.title, self.words = code, title or code, list(words)

    def recipe(self):
        return [self.code, self.title] + self.words

    def make(self, out, work):
        parts = []
        def add(wav, *effects):
            part = os.path.join(work, "p%02d.wav" % len(parts))
            subprocess.run(["sox", wav, "-r", "22050", "-c", "1", part] + list(effects), check=True)
            parts.append(part)
        said = os.path.join(work, "said.wav")
        speak(self.title, said)
        add(said, "pad", "0.3", "0.5")
        if self.words:
            for i, word in enumerate(self.words):
                speak(word, said)
                add(said, "repeat", "1", "pad", "0", "1.5")
        else:
            notes = self.TUNES[sum(map(ord, self.code)) % len(self.TUNES)].split()
            for n in notes * 2:
                note = os.path.join(work, "note.wav")
                subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", note, "synth", "0.35", "pluck", n], check=True)
                add(note)
        wav = os.path.join(work, "all.wav")
        subprocess.run(["sox"] + parts + [wav], check=True)
        subprocess.run(["lame", "--quiet", "-b", "48", wav, out], check=True)


PERSIAN_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")
LTR = "\u202d%s\u202c"   # a sum or a row of numbers reads left to right inside the Persian line
SCIENCE_BLANKS = [
    ["گیاهان برای رشد به ...... و نور نیاز دارند.", "ما با ...... می‌بینیم.", "ماهی در ...... زندگی می‌کند.", "خورشید در روز به ما ...... می‌دهد."],
    ["آب در سرما به ...... تبدیل می‌شود.", "ریشهٔ گیاه آب را از ...... می‌گیرد.", "پرندگان با ...... پرواز می‌کنند.", "ما با ...... بو می‌کنیم."],
    ["آهنربا اجسام ...... را می‌رباید.", "هوا در اطراف ما ...... دارد.", "جانوران برای زندگی به ...... نیاز دارند.", "صدا از ...... اجسام پدید می‌آید."],
    ["قلب خون را به همهٔ ...... بدن می‌فرستد.", "گیاهان سبز غذای خود را با کمک ...... می‌سازند.", "ماه به دور ...... می‌چرخد.", "سنگ‌ها در طول زمان ...... می‌شوند."],
    ["زمین در هر ...... یک بار به دور خورشید می‌چرخد.", "ششها ...... را وارد بدن می‌کنند.", "برق از ...... عبور می‌کند.", "آب در دمای صد درجه ...... می‌آید."],
]
SCIENCE_TRUE_FALSE = [
    "گربه تخم می‌گذارد.", "آب برای همهٔ جانداران لازم است.", "ماه از خودش نور دارد.", "درختان اکسیژن می‌سازند.",
]


def math_rows(grade, rng):
    """Sums that fit the grade, as (left-to-right text) lines."""
    rows = []
    for _ in range(8):
        if grade == 1:
            a, b = rng.randint(1, 5), rng.randint(1, 4)
            rows.append("%d + %d = ......" % (a, b) if rng.random() < 0.6 else "%d - %d = ......" % (a + b, b))
        elif grade == 2:
            a, b = rng.randint(11, 60), rng.randint(5, 30)
            rows.append("%d + %d = ......" % (a, b) if rng.random() < 0.5 else "%d - %d = ......" % (a + b, b))
        elif grade == 3:
            rows.append("%d × %d = ......" % (rng.randint(2, 9), rng.randint(2, 9)))
        elif grade == 4:
            rows.append("%d × %d = ......" % (rng.randint(12, 99), rng.randint(2, 9)))
        else:
            b = rng.randint(2, 9)
            rows.append("%d ÷ %d = ......" % (b * rng.randint(3, 12), b))
    return rows


class PersianWorksheet(Cached):
    """A worksheet of two A4 pages in Persian for its subject and grade: a title band with name
    and date lines, numbered exercises with room to write, drawn with rsvg-convert (Pango shapes
    the Persian text) from SVG pages written here."""

    SUFFIX = ".pdf"
    FONT = "Noto Naskh Arabic"

    def __init__(self, code, title, grade):
        self.code, self.title, self.grade = code, title or "کاربرگ", grade

    def recipe(self):
        return [self.code, self.title, str(self.grade), "1"]

    @staticmethod
    def esc(text):
        return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").translate(PERSIAN_DIGITS)

    def text(self, x, y, text, size=20, bold=False, colour="#2d3436"):
        return ('<text x="%d" y="%d" font-family="%s" font-size="%d"%s fill="%s" text-anchor="start" '
                'direction="rtl">%s</text>' % (x, y, self.FONT, size, ' font-weight="bold"' if bold else "", colour, self.esc(text)))

    def page(self, number, body):
        head = ['<svg xmlns="http://www.w3.org/2000/svg" width="595pt" height="842pt" viewBox="0 0 595 842">',
                '<rect width="595" height="842" fill="white"/>',
                '<rect x="30" y="30" width="535" height="92" rx="18" fill="#fff3c4" stroke="#f0a500" stroke-width="3"/>',
                self.text(545, 70, "%s — کلاس %s" % (self.title, GRADE_NAMES[self.grade - 1]), 26, True),
                self.text(545, 106, "نام: ..............................      تاریخ: ....................", 15, False, "#636e72"),
                self.text(330, 815, "صفحهٔ %d از ۲" % number, 12, False, "#b2bec3")]
        return "\n".join(head + body + ["</svg>"])

    def exercises(self):
        rng = random.Random(self.code)
        subject = "math" if "ریاضی" in self.title else "science" if "علوم" in self.title else "persian"
        pages = [[], []]
        if subject == "math":
            rows = math_rows(self.grade, rng)
            pages[0].append(self.text(545, 170, "۱) حاصل هر عبارت را بنویس.", 20, True))
            for i, row in enumerate(rows):
                x = 545 if i % 2 == 0 else 285
                pages[0].append(self.text(x, 220 + (i // 2) * 56, LTR % row, 22))
            pages[0].append(self.text(545, 470, "۲) بشمار و عددش را در خانه بنویس.", 20, True))
            for r in range(3):
                n = rng.randint(3, 9)
                y = 510 + r * 80
                pages[0] += ['<circle cx="%d" cy="%d" r="13" fill="%s"/>' % (500 - k * 34, y, ["#ff7675", "#74b9ff", "#55efc4"][r]) for k in range(n)]
                pages[0].append('<rect x="50" y="%d" width="60" height="44" rx="8" fill="none" stroke="#636e72" stroke-width="2"/>' % (y - 22))
            start = rng.randint(1, 5) * (self.grade if self.grade > 1 else 1)
            step = self.grade + 1
            seq = [start + step * k for k in range(6)]
            blanks = {2, 4}
            line = "  ،  ".join("......" if k in blanks else str(v) for k, v in enumerate(seq))
            pages[1].append(self.text(545, 170, "۳) جاهای خالی را پر کن.", 20, True))
            pages[1].append(self.text(545, 220, LTR % line, 22))
            nums = rng.sample(range(1, 20 * self.grade + 10), 5)
            pages[1].append(self.text(545, 300, "۴) این عددها را از کوچک به بزرگ بنویس.", 20, True))
            pages[1].append(self.text(545, 350, LTR % "   ".join(map(str, nums)), 22))
            pages[1].append('<line x1="60" y1="400" x2="535" y2="400" stroke="#b2bec3" stroke-width="1.5" stroke-dasharray="4 6"/>')
        elif subject == "science":
            pages[0].append(self.text(545, 170, "۱) جای خالی را با کلمهٔ مناسب پر کن.", 20, True))
            for i, row in enumerate(SCIENCE_BLANKS[self.grade - 1]):
                pages[0].append(self.text(545, 225 + i * 60, "%s) %s" % ("الف ب پ ت".split()[i], row), 20))
            pages[0].append(self.text(545, 500, "۲) درست یا نادرست؟ در خانه علامت بزن.", 20, True))
            for i, row in enumerate(SCIENCE_TRUE_FALSE):
                y = 550 + i * 55
                pages[0].append(self.text(545, y, row, 19))
                pages[0].append('<rect x="60" y="%d" width="30" height="30" rx="6" fill="none" stroke="#636e72" stroke-width="2"/>' % (y - 22))
            pages[1].append(self.text(545, 170, "۳) نام قسمت‌های گیاه را روی خط‌ها بنویس.", 20, True))
            pages[1] += ['<line x1="297" y1="600" x2="297" y2="330" stroke="#00b894" stroke-width="8"/>',
                         '<circle cx="297" cy="300" r="40" fill="#fdcb6e"/>',
                         '<ellipse cx="250" cy="430" rx="45" ry="18" fill="#55efc4"/>',
                         '<path d="M297 600 l-40 60 M297 600 l0 70 M297 600 l40 60" stroke="#8d6e63" stroke-width="5" fill="none"/>']
            for y, x in ((300, 420), (430, 420), (470, 420), (640, 420)):
                pages[1].append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#636e72" stroke-width="1.5"/>' % (x, y, x + 130, y))
        else:
            words = DICTATION_WORDS[self.grade - 1][:6]
            pages[0].append(self.text(545, 170, "۱) هر کلمه را با دقت دو بار بنویس.", 20, True))
            for i, word in enumerate(words):
                y = 230 + i * 90
                pages[0].append(self.text(545, y, word, 28, True, "#6c5ce7"))
                pages[0].append('<line x1="60" y1="%d" x2="420" y2="%d" stroke="#b2bec3" stroke-width="1.5" stroke-dasharray="4 6"/>' % (y, y))
            pages[1].append(self.text(545, 170, "۲) با هر کلمه یک جمله بساز.", 20, True))
            for i, word in enumerate(words[:4]):
                y = 240 + i * 130
                pages[1].append(self.text(545, y, "%s:" % word, 22, True, "#6c5ce7"))
                for k in range(2):
                    pages[1].append('<line x1="60" y1="%d" x2="535" y2="%d" stroke="#b2bec3" stroke-width="1.5"/>' % (y + 40 + k * 40, y + 40 + k * 40))
        return pages

    def make(self, out, work):
        svgs = []
        for n, body in enumerate(self.exercises(), 1):
            path = os.path.join(work, "page%d.svg" % n)
            with open(path, "w", encoding="utf-8") as f:
                f.write(self.page(n, body))
            svgs.append(path)
        subprocess.run(["rsvg-convert", "-f", "pdf", "-o", out] + svgs, check=True)


def content_rows():
    """Rows for the content pages of every grade, read from the app's book structures: songs and
    dictation audio, films, worksheets and the video series, in the server's folders."""
    rows = []
    def film(folder, kind):
        return lambda g, c, t: ("videos/%s%s.mp4" % (folder, c), LessonVideo(c, t, kind, FILM_LINE))
    units = {
        "song": lambda g, c, t: ("sounds/song/%d/%s.mp3" % (g, c), ContentAudio(c, t)),
        "dictationout": lambda g, c, t: ("sounds/dictation/%d/2/%s.mp3" % (g, c), ContentAudio(c, t, dictation_words(g, c))),
        "dictationin": lambda g, c, t: ("sounds/dictation/%d/1/%s.mp3" % (g, c), ContentAudio(c, t, dictation_words(g, c))),
        "cartoon": lambda g, c, t: ("videos/film_animation/%d/%s.mp4" % (g, c), LessonVideo(c, t, "کارتون", FILM_LINE)),
        "magic": lambda g, c, t: ("videos/film_animation/%d/%s.mp4" % (g, c), LessonVideo(c, t, "شعبده‌بازی", FILM_LINE)),
        "pdf": lambda g, c, t: ("pdf/%d/%s.pdf" % (g, c), PersianWorksheet(c, t, g)),
        "tilmaro1": film("tilmaro1/", "تیلمارو ۱"),
        "tilmaro2": film("tilmaro2/", "تیلمارو ۲"),
        "protect_your_self": film("protect_your_self/", "مراقب خودم باشم"),
        "secret_mus": film("secret_mus/", "راز موزه"),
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
                code, _, title = piece.partition("=")
                if re.fullmatch(r"[a-z][a-z0-9]{3}-\d\d", code):
                    rows.append(units[unit](grade, code, title))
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
    Cached.cache_dir = os.path.join(os.path.realpath(args.out), ".cache")
    written = 0
    # The media take ffmpeg, sox and espeak-ng runs of their own: make them side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        jobs = {pool.submit(build_item, assets, rel, how): rel for rel, how in ITEMS}
        for job in concurrent.futures.as_completed(jobs):
            if job.result():
                written += 1
                print("make_demo_content: wrote %s" % jobs[job])
    print("make_demo_content: %d written, %d up to date, in %s" % (written, len(ITEMS) - written, assets))
    return 0


if __name__ == "__main__":
    sys.exit(main())
