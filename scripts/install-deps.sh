#!/usr/bin/env bash
# Installs the Debian packages that a target needs, when they are missing.
# Usage: scripts/install-deps.sh run|test|bench|windows|package|web
# The whole list lives here: one package a line, with the targets that need it.
set -euo pipefail

packages() {
  cat <<'LIST'
cmake                       run test bench windows package web
make                        run test bench windows package web
g++                         run test bench windows package
pkg-config                  run test bench windows package
libsdl2-dev                 run test bench windows package
libx11-dev                  run test bench windows package
libx11-xcb-dev              run test bench windows package
libxcb-present-dev          run test bench windows package
libxcb-shm0-dev             run test bench windows package
libxcb-xfixes0-dev          run test bench windows package
libwayland-dev              run test bench windows package
libdecor-0-plugin-1-cairo   run test bench package
libpng-dev                  run test bench windows package
libgif-dev                  run test bench windows package
libstb-dev                  run test bench windows package
help2man                    run test bench package
libgtest-dev                test bench package
googletest                  test bench windows package
python3                     test bench windows package
xvfb                        test bench windows
gdb                         test bench windows
xauth                       test bench
openbox                     test bench
xdotool                     test bench
wmctrl                      test bench
weston                      test
x11-utils                   test bench
x11-xserver-utils           test
imagemagick                 test windows
valgrind                    test
clang                       test
libclang-rt-14-dev          test
g++-mingw-w64-x86-64-posix  test bench windows package
mingw-w64-x86-64-dev        test bench windows package
binutils-mingw-w64-x86-64   test bench windows package
wine                        test bench windows
wine64                      test bench windows
libgl1                      test bench windows
libglx-mesa0                test bench windows
libgl1-mesa-dri             test bench windows
libxrandr2                  test bench windows
libxrender1                 test bench windows
libxi6                      test bench windows
libxcursor1                 test bench windows
libxinerama1                test bench windows
libxcomposite1              test bench windows
dpkg-dev                    test package
file                        test package
lintian                     test
desktop-file-utils          test
emscripten                  bench web
nodejs                      bench web
npm                         bench web
chromium                    bench web
LIST
}

target=${1:?usage: install-deps.sh run|test|bench|windows|package|web}
wanted=$(packages | awk -v t="$target" '{ for (i = 2; i <= NF; i++) if ($i == t) print $1 }')
[ -n "$wanted" ] || { echo "install-deps.sh: unknown target '$target'" >&2; exit 2; }

# What installed packages provide counts as installed (a Node.js from outside Debian provides npm).
provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 == "install ok installed" { n = split($2, p, /, */); for (i = 1; i <= n; i++) { split(p[i], w, " "); print w[1] } }')
missing=()
for package in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || grep -qxF "$package" <<<"$provided" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
