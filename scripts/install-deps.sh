#!/bin/sh
# Installs every Debian package that Halvane's build, tests and programs need.
# Quiet and quick when everything is already there: apt runs only for what is missing.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev lld
libgtest-dev libgmock-dev libbenchmark-dev
libxerces-c-dev libtinyxml2-dev libsimpleini-dev
libcairo2-dev libpixman-1-dev libpng-dev zlib1g-dev librsvg2-dev
libfontconfig-dev libfreetype-dev fonts-dejavu-core
angelscript-dev libantlr3c-dev antlr3 libxbyak-dev
libeigen3-dev libboost-dev libutfcpp-dev
libsamplerate0-dev libcpp-httplib-dev portaudio19-dev libasound2-dev libportmidi-dev jackd2 libjack-jackd2-dev
libglew-dev libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libx11-dev libxcursor-dev libxrandr-dev libxtst-dev xvfb xauth
lsp-plugins-vst zam-plugins
libxdamage-dev
locales python3
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

# The tests check that numbers keep '.' under a decimal-comma locale.
ensure_test_locale() {
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
    fi
}

if [ -z "$missing" ]; then
    ensure_test_locale
    exit 0
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to raise the realtime limits of the audio group; the
# tests run JACK without realtime scheduling, so the answer is no.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
ensure_test_locale
