# Shared by ./run and ./test: install packages, build, make the demo content.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${DORVI_BUILD_DIR:-$ROOT/build}"

dorvi_setup() {
  "$ROOT/tools/deps.sh" "$@"
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G "Unix Makefiles" ${DORVI_CMAKE_ARGS:-}
  elif [ "${1:-}" = "--test" ] && ! grep -q '^CMAKE_BUILD_TYPE:STRING=Checked$' "$BUILD/CMakeCache.txt"; then
    # The tests run with every assertion on.
    cmake "$BUILD" -DCMAKE_BUILD_TYPE=Checked
  fi
  cmake --build "$BUILD" -j"${DORVI_JOBS:-$(nproc)}"
}
