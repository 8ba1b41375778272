#!/usr/bin/env python3
"""Independent check of the book-structure files with xml.etree.

    check_bookstructure.py FILE...

Checks the form of every file and prints, as JSON, what each lesson must yield: its unit lists,
its download list (relative to the server's books folder) and its price lists. Problems go to
stderr and make the exit code 1.
"""
import json
import re
import sys
import xml.etree.ElementTree as ET

CODE = re.compile(r"^[a-z][a-z0-9]{3}-[0-9]{2}$")
PERSIAN = re.compile(r"[\u0600-\u06FF]")
TEXTBOOKS = ["mathematics", "science", "persian"]
CONTENT = {
    "film_animation": ["cartoon", "magic", "star_cartoon", "star_magic"],
    "dictation": ["dictationin", "dictationout"],
    "song": ["song"], "pdf": ["pdf"], "tilmaro1": ["tilmaro1"], "tilmaro2": ["tilmaro2"],
    "protect_your_self": ["protect_your_self"], "secret_mus": ["secret_mus"],
}
PREFIX = "LessonStructure_"
problems = []


def problem(path, text):
    problems.append("%s: %s" % (path, text))


def items_of(path, where, value):
    out = []
    if value == "":
        problem(path, "%s: empty unit" % where)
        return out
    for piece in value.split(","):
        code, _, rest = piece.partition("=")
        title = rest.split("=")[0]
        if not CODE.match(code):
            problem(path, "%s: bad code %r" % (where, code))
        if not title or not PERSIAN.search(title):
            problem(path, "%s: %s has no Persian title" % (where, code))
        out.append([code, title])
    return out


def check(path, grade):
    raw = open(path, "rb").read()
    if not raw.startswith(b"\xef\xbb\xbf"):
        problem(path, "no byte-order mark")
    root = ET.fromstring(raw.decode("utf-8-sig"))
    if root.tag != "OmbrinCompany":
        problem(path, "root is %s" % root.tag)
    result = {}
    repeated = 0
    names = [b.tag for b in root]
    for name in TEXTBOOKS + list(CONTENT):
        if name not in names:
            problem(path, "book %s missing" % name)
    for book in root:
        if book.tag in TEXTBOOKS and re.search(r"[0-9]", book.tag):
            problem(path, "textbook id with a digit: %s" % book.tag)
        lessons = {}
        for n, lesson in enumerate(book, 1):
            where = "%s lesson %d" % (book.tag, n)
            if lesson.tag != "Lesson":
                problem(path, "%s: element %s" % (where, lesson.tag))
                continue
            attrs = list(lesson.attrib.items())
            if not attrs or attrs[0] != ("Id", str(n)):
                problem(path, "%s: first attribute is not Id=%d" % (where, n))
            units, files, prices = {}, [], {}
            for key, value in attrs[1:]:
                if not key.startswith(PREFIX):
                    problem(path, "%s: attribute %s" % (where, key))
                    continue
                unit = key[len(PREFIX):]
                if unit.startswith("star_"):
                    prices[unit] = value.split(",")
                    continue
                units[unit] = items_of(path, "%s %s" % (where, unit), value)
                codes = [c for c, _ in units[unit]]
                repeated += len(codes) - len(set(codes))
                for code, _ in units[unit]:
                    ext = ".mp4" if code.startswith("e") else ".dpm"
                    files.append("%s%d/lesson%d/%s%s" % (book.tag, grade, n, code, ext))
            if book.tag in TEXTBOOKS and "mylesson" not in units:
                problem(path, "%s: no mylesson" % where)
            if book.tag in CONTENT:
                expected = set(CONTENT[book.tag]) - ({"dictationin"} if grade == 4 and book.tag == "dictation" else set())
                if set(units) | set(prices) != expected:
                    problem(path, "%s: units %s, expected %s" % (where, sorted(set(units) | set(prices)), sorted(expected)))
            for unit, plist in prices.items():
                films = units.get(unit[len("star_"):], [])
                if len(plist) != len(films) or not all(p.isdigit() for p in plist):
                    problem(path, "%s: prices %s for %d films" % (where, plist, len(films)))
            lessons[str(n)] = {"units": units, "files": files, "prices": prices}
        result[book.tag] = lessons
    return result, repeated


def main():
    out = {}
    repeated = 0
    for path in sys.argv[1:]:
        grade = int(re.search(r"bookstructure([0-9]+)\.xml$", path).group(1))
        try:
            out[str(grade)], r = check(path, grade)
            repeated += r
        except ET.ParseError as e:
            problem(path, "not well-formed: %s" % e)
    if repeated == 0:
        problems.append("no item code is listed twice in any unit")
    for p in problems:
        sys.stderr.write(p + "\n")
    json.dump(out, sys.stdout, ensure_ascii=False)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
