#!/usr/bin/env python3
"""Fails when a header under src/ other than the services registry declares a test hook.

    check_test_hooks.py SRC_DIR

A test puts things in place through the seams of platform::Services and starts a fresh run with
platform::AppState::renew(); production headers carry no "...ForTest" functions of their own.
"""
import os
import re
import sys

REGISTRY = "platform/NativeServices.h"
HOOK = re.compile(r"^(?!\s*//).*\b\w+ForTest\s*\(")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    src = sys.argv[1]
    found = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(".h"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if rel == REGISTRY:
                continue
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    if HOOK.match(line):
                        found.append("%s:%d: %s" % (rel, number, line.strip()))
    for f in found:
        print(f)
    if found:
        print("test hooks outside the services registry: make them seams of platform::Services, "
              "or state that platform::AppState renews")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
