# Shared by scripts/run and scripts/test: installs what is missing and builds.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${EVERGLEAM_BUILD_DIR:-$ROOT/build}"

# The ad and tracker filter lists are the two list files of Debian's uBlock Origin package
# (only recommended Chromium, which --no-install-recommends leaves out); the public suffix list
# tells one site from another. The spelling dictionaries are Debian's hunspell ones, converted to
# the engine's format at build time by the engine's own tool.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgl-dev
                qt6-base-dev qt6-declarative-dev qt6-webengine-dev qt6-svg-dev fonts-comic-neue
                libfluidsynth-dev libasound2-dev libxcb1-dev timgm6mb-soundfont libqt6sql6-sqlite
                libpsl-dev publicsuffix webext-ublock-origin-chromium
                qt6-webengine-dev-tools hunspell-en-us hunspell-en-gb hunspell-de-de
                qt6-webchannel-dev qtkeychain-qt6-dev libqt6keychain1)
# The song test renders every song with FluidSynth's own command-line player. The desktop tests
# run the program on a display of their own and check an install with the desktop's own
# validators. The certificate tests make their certificates with openssl; the page-saving test
# reads the PDF files it writes with pdftotext. The screen-reader test runs Orca against the
# program, on a session bus and an accessibility bus of its own, and reads what Orca says from
# its debug log (no speech engine needed). The password test keeps its passwords in a
# gnome-keyring of its own, on a session bus of its own.
TEST_PACKAGES=(fluidsynth xvfb xdotool desktop-file-utils appstream openssl poppler-utils
               dbus-daemon at-spi2-core orca gnome-keyring)
# CPack finds the package's dependencies with dpkg-shlibdeps, which needs file; lintian checks
# the package it makes.
PACKAGE_PACKAGES=(dpkg-dev file lintian)

# Installs the Debian packages given that are not installed yet; nothing when all are.
install_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
    fi
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# Chromium refuses its sandbox when run as root; a normal user keeps it.
use_sandbox_rule() {
    if [ "$(id -u)" -eq 0 ]; then
        export QTWEBENGINE_DISABLE_SANDBOX=1
    fi
}
