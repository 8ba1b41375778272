#!/usr/bin/env python3
"""Builds the development content server's tree: OUT/assets/... laid out as the real server.

Every file of the tree is one row of ITEMS below. A row names its place below assets/ and how it
is made: Copy() takes a source file from tools/demo/, Generated() runs a function of this script.
Rows whose output is already up to date are skipped, so running the script again is cheap.

To add content, add rows (or a small function and a Generated row); nothing else changes.
"""

import argparse
import os
import sys
import tempfile

DEMO = os.path.join(os.path.dirname(os.path.realpath(__file__)), "demo")
GAMES = os.path.join(DEMO, "games")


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
