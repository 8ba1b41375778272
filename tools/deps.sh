#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need; skips what is already there.
set -euo pipefail

BUILD_PKGS="g++ make cmake pkgconf qt6-base-dev qt6-declarative-dev qt6-multimedia-dev qt6-pdf-dev
 qt6-svg-dev qt6-declarative-dev-tools qt6-tools-dev-tools libsqlcipher-dev sqlcipher python3 python3-fonttools
 fonts-noto-core
 ffmpeg sox espeak-ng lame librsvg2-bin"
RUN_PKGS="qml6-module-qtquick qml6-module-qtqml-workerscript qml6-module-qtmultimedia
 qml6-module-qtquick-pdf qml6-module-qtquick-shapes qml6-module-qtquick-window qml6-module-qtquick-layouts
 qml6-module-qt5compat-graphicaleffects gstreamer1.0-plugins-base gstreamer1.0-plugins-good
 gstreamer1.0-libav fonts-noto-core fonts-noto-color-emoji fonts-dejavu-core"
TEST_PKGS="xvfb xauth xdotool pulseaudio poppler-utils qpdf python3 libxml2-utils sqlite3
 libfribidi-bin libfribidi-dev libicu-dev php-cli qml-qt6"

# Only for tools/fuzz.sh: libFuzzer comes with clang.
FUZZ_PKGS="clang libclang-rt-14-dev"

want="$BUILD_PKGS $RUN_PKGS"
if [ "${1:-}" = "--test" ]; then want="$want $TEST_PKGS"; fi
if [ "${1:-}" = "--fuzz" ]; then want="$BUILD_PKGS $FUZZ_PKGS"; fi

missing=""
for p in $want; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# The build takes the screen font from the npm registry; use the machine's npm if it has one.
if ! command -v npm >/dev/null 2>&1; then missing="$missing npm"; fi
[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
