#!/usr/bin/env python3
"""Compiles the application folder's layouts ahead of time.

Qt's QML engine reads a compiled unit from "<source>c" next to a local source file ("main.dpmc"
next to "main.dpm", "Shell.qmlc" next to "Shell.qml") before it would compile the source itself.
This writes those files for every page layout, library symbol and shell layout, so even the first
open of a page after installing skips the compile. Each unit carries its source file's
modification time: the engine takes a unit only while its source is unchanged and compiles the
source otherwise, so a layout edited in place never runs stale code.

Run: qmlcache.py <qmlcachegen> <assets folder> <work folder>
The work folder keeps each compiled unit with the hash of its source, so a build recompiles only
what changed.
"""
import concurrent.futures
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

FOLDERS = ("pages", "symbols", "layouts")
SUFFIXES = (".dpm", ".qml", ".js")
# The unit header: 8 bytes of magic, the format and Qt versions (4 bytes each), then the source
# time stamp in milliseconds since the epoch (0: never checked).
MAGIC = b"qv4cdata"
STAMP_OFFSET = 16


def sources(assets):
    for folder in FOLDERS:
        top = os.path.join(assets, folder)
        for dirpath, _, names in os.walk(top):
            for name in sorted(names):
                if name.endswith(SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), assets)


def compile_unit(qmlcachegen, assets, work, rel):
    """The compiled unit of assets/rel, from the work folder when its source is unchanged."""
    src = os.path.join(assets, rel)
    with open(src, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    unit = os.path.join(work, rel + "c")
    stamp = unit + ".sha256"
    if os.path.exists(unit) and os.path.exists(stamp):
        with open(stamp) as f:
            if f.read().strip() == digest:
                return unit
    os.makedirs(os.path.dirname(unit), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        # qmlcachegen takes QML documents by their suffix only; a page layout is one too.
        base = os.path.splitext(os.path.basename(rel))[0]
        suffix = ".js" if rel.endswith(".js") else ".qml"
        copy = os.path.join(tmp, base + suffix)
        shutil.copyfile(src, copy)
        out = os.path.join(tmp, "unit")
        run = subprocess.run([qmlcachegen, "--only-bytecode", "-o", out, copy],
                             capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(out):
            raise RuntimeError(f"{rel}: qmlcachegen failed: {run.stderr.strip()}")
        os.replace(out, unit)
    with open(stamp, "w") as f:
        f.write(digest + "\n")
    return unit


def install_unit(unit, assets, rel):
    """Writes the unit next to its source, stamped with the source's modification time."""
    src = os.path.join(assets, rel)
    with open(unit, "rb") as f:
        data = bytearray(f.read())
    if data[:len(MAGIC)] != MAGIC:
        raise RuntimeError(f"{rel}: not a compiled unit")
    struct.pack_into("<q", data, STAMP_OFFSET, os.stat(src).st_mtime_ns // 1_000_000)
    target = src + "c"
    tmp = target + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, target)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    qmlcachegen, assets, work = sys.argv[1:]
    rels = list(sources(assets))
    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("DORVI_JOBS") or os.cpu_count() or 4)) as pool:
        units = list(pool.map(lambda r: compile_unit(qmlcachegen, assets, work, r), rels))
    for unit, rel in zip(units, rels):
        install_unit(unit, assets, rel)


if __name__ == "__main__":
    main()
