#!/usr/bin/env bash
# Installs the Debian packages that a target needs, when they are missing.
# Usage: scripts/install-deps.sh run|test|bench|windows|package|web|mutants|arm64
# The whole list lives here: one package a line, with the targets that need it.
set -euo pipefail

packages() {
  cat <<'LIST'
cmake                       run test bench windows package web mutants arm64
make                        run test bench windows package web mutants arm64
g++                         run test bench windows package mutants
pkg-config                  run test bench windows package mutants arm64
libsdl2-dev                 run test bench windows package mutants
libx11-dev                  run test bench windows package mutants
libx11-xcb-dev              run test bench windows package mutants
libxcb-present-dev          run test bench windows package mutants
libxcb-shm0-dev             run test bench windows package mutants
libxcb-xfixes0-dev          run test bench windows package mutants
libxcb-damage0-dev          test bench
libwayland-dev              run test bench windows package mutants
libdecor-0-plugin-1-cairo   run test bench package
libpng-dev                  run test bench windows package mutants
libgif-dev                  run test bench windows package mutants
libstb-dev                  run test bench windows package mutants arm64
help2man                    run test bench package mutants arm64
libgtest-dev                test bench package mutants
googletest                  test bench windows package mutants arm64
python3                     test bench windows package mutants arm64
xvfb                        test bench windows
gdb                         test bench windows
xauth                       test bench
openbox                     test bench
xdotool                     test bench
wmctrl                      test bench
weston                      test bench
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
g++-aarch64-linux-gnu       test package arm64
qemu-user-static            test package arm64
binfmt-support              test package arm64
libsdl2-dev:arm64           test package arm64
libx11-dev:arm64            test package arm64
libwayland-dev:arm64        test package arm64
libdecor-0-plugin-1-cairo:arm64 test package arm64
libpng-dev:arm64            test package arm64
libgif-dev:arm64            test package arm64
libgtest-dev:arm64          test package arm64
libx11-xcb-dev:arm64        test package arm64
libxcb-present-dev:arm64    test package arm64
libxcb-shm0-dev:arm64       test package arm64
libxcb-xfixes0-dev:arm64    test package arm64
libxcb-damage0-dev:arm64    test package arm64
dpkg-dev                    test package arm64
file                        test package arm64
lintian                     test
desktop-file-utils          test
emscripten                  bench web
nodejs                      bench web
npm                         bench web
chromium                    bench web
LIST
}

target=${1:?usage: install-deps.sh run|test|bench|windows|package|web|mutants|arm64}
wanted=$(packages | awk -v t="$target" '{ for (i = 2; i <= NF; i++) if ($i == t) print $1 }')
[ -n "$wanted" ] || { echo "install-deps.sh: unknown target '$target'" >&2; exit 2; }

# What installed packages provide counts as installed (a Node.js from outside Debian provides npm).
provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 == "install ok installed" { n = split($2, p, /, */); for (i = 1; i <= n; i++) { split(p[i], w, " "); print w[1] } }')
# With a second architecture enabled (arm64, or i386 for Wine) dpkg-query has a line for each architecture
# it knows the package in; installed counts for the architecture a NAME:ARCH names, else for this machine's
# own, or for "all".
native=$(dpkg --print-architecture)
installed() {
  local architecture=$native
  [ "${1%:*}" = "$1" ] || architecture=${1##*:}
  dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null |
    awk -v wanted="$architecture" '($1 == wanted || $1 == "all") && $2 " " $3 " " $4 == "install ok installed" { found = 1 }
                                   END { exit !found }'
}
missing=()
for package in $wanted; do
  installed "$package" || grep -qxF "$package" <<<"$provided" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
echo "Installing: ${missing[*]}"
# A package named NAME:ARCH is of another architecture (multiarch), which dpkg must take before apt finds it.
for architecture in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
  [ "$architecture" = "$(dpkg --print-architecture)" ] || dpkg --print-foreign-architectures | grep -qxF "$architecture" ||
    $sudo dpkg --add-architecture "$architecture"
done
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
# Another apt on the machine may hold the lock for a while: wait for it rather than fail.
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  "${missing[@]}"
