#!/usr/bin/env bash
# Background music over a three-minute run of page changes and an item, heard through a null
# sink: runs the music test at three times its length and prints its loudness per second.
#   bench/bench_bgmusic.sh [build dir]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
cmake --build "$BUILD" --target tst_bgmusic_pulse >/dev/null
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
xvfb-run -a -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb DORVI_BGMUSIC_SCALE=3 \
    DORVI_SOURCE_DIR="$ROOT" DORVI_APP_DIR="$BUILD/app" DORVI_BUILD_DIR="$BUILD" \
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    "$BUILD/tst_bgmusic_pulse" 2>&1 | grep -E "loudness|PASS|FAIL|Totals" | grep -v "QWARN"
