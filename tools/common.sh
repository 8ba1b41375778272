# Shared by ./run and ./test: install packages, build, make the demo content.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${DORVI_BUILD_DIR:-$ROOT/build}"

dorvi_setup() {
  "$ROOT/tools/deps.sh" "$@"
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G "Unix Makefiles" ${DORVI_CMAKE_ARGS:-}
  fi
  cmake --build "$BUILD" -j"$(nproc)"
}
