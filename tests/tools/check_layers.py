#!/usr/bin/env python3
"""Fails when a source file under src/ includes a file of a higher layer.

    check_layers.py SRC_DIR

The layers, lowest first. A file may include files of its own layer and of the layers below it;
a folder belongs to the first entry that is a prefix of its path. Includes that name no file
under SRC_DIR (Qt, the standard library, generated headers) are not edges.
"""
import os
import re
import sys

LAYERS = [
    ("our layer over Qt", ["stage/", "platform/"]),
    ("game events", ["gamesevent/"]),
    ("utility kit", ["utility/"]),
    ("model", ["model/"]),
    ("data", ["dbmanager/", "service/"]),
    ("shared functions", ["sharedfunction/"]),
    ("project", ["util/"]),
    ("pages", ["pages/"]),
    ("shell", [""]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(rel):
    for index, (_, prefixes) in enumerate(LAYERS):
        for prefix in prefixes:
            if rel.startswith(prefix):
                return index
    raise AssertionError(rel)


def resolve(src, rel, name):
    """The path under src of an include, or None when it is not one of ours."""
    for candidate in (os.path.join(os.path.dirname(rel), name), name):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(src, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def violations(src):
    found = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = resolve(src, rel, m.group(1))
                    if target is None:
                        continue
                    if layer_of(target) > layer_of(rel):
                        found.append("%s:%d includes %s (%s above %s)" % (
                            rel, number, m.group(1), LAYERS[layer_of(target)][0], LAYERS[layer_of(rel)][0]))
    return sorted(found)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = violations(sys.argv[1])
    for v in found:
        print(v)
    if found:
        print("%d upward include(s): depend downward instead (a signal the upper layer listens to, "
              "or move the piece down)" % len(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
