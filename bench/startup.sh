#!/usr/bin/env bash
# Time from process start to the first rendered frame of the first page (offscreen), and peak
# memory, over a few runs with a fresh home each time.
set -euo pipefail
BUILD="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"
for i in 1 2 3 4 5; do
  home=$(mktemp -d)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen \
    DORVIPAVREL_WINDOWED=1 DORVIPAVREL_BENCH_FIRST_FRAME=1 "$BUILD/dorvipavrel" 2>/dev/null | tr '\n' ' '
  echo
  rm -rf "$home"
done
