#!/usr/bin/env bash
# Builds what is shipped and packs it into build/packages/: a Debian package from the linux preset's build
# (this machine's architecture) and one from the linux-arm64 preset's (cross-built), the Windows zip from
# the windows preset's, and SHA256SUMS for the three. Only the shipped targets are built; folders an
# earlier build left are reused.
# BREVANDIL_LINUX_BUILD_DIR, BREVANDIL_ARM64_BUILD_DIR and BREVANDIL_WINDOWS_BUILD_DIR pick other folders.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."

linux_build=${BREVANDIL_LINUX_BUILD_DIR:-build/linux}
arm64_build=${BREVANDIL_ARM64_BUILD_DIR:-build/linux-arm64}
windows_build=${BREVANDIL_WINDOWS_BUILD_DIR:-build/windows}
out=build/packages
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

shipped="brevandil brevandil-capture brevandil-numbers"
[ -f "$linux_build/CMakeCache.txt" ] || cmake --preset linux -B "$linux_build"
# shellcheck disable=SC2086 # the targets are words
cmake --build "$linux_build" --parallel "$jobs" --target $shipped package-files
# The arm64 build draws its icons and reads its tools' --help under qemu-user (cmake/aarch64-linux-gnu.cmake).
[ -f "$arm64_build/CMakeCache.txt" ] || cmake --preset linux-arm64 -B "$arm64_build"
# shellcheck disable=SC2086
cmake --build "$arm64_build" --parallel "$jobs" --target $shipped package-files
# The Windows program's icon is drawn by the Linux build's brevandil-capture (else the Windows build makes
# one of its own).
[ -f "$windows_build/CMakeCache.txt" ] ||
  cmake --preset windows -B "$windows_build" -DBREVANDIL_LINUX_CAPTURE="$(cd "$linux_build" && pwd)/bin/brevandil-capture"
# shellcheck disable=SC2086
cmake --build "$windows_build" --parallel "$jobs" --target $shipped

mkdir -p "$out"
# The version is the project's, as CMake wrote it for CPack; the builds must agree on it.
version_of() { sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"; }
version=$(version_of "$linux_build")
for build in "$arm64_build" "$windows_build"; do
  [ -n "$version" ] && [ "$version" = "$(version_of "$build")" ] ||
    { echo "package.sh: $linux_build and $build were configured for different versions" >&2; exit 1; }
done
rm -f "$out"/brevandil_"$version"_*.deb "$out"/brevandil-"$version"-windows-*.zip "$out/SHA256SUMS"

# CPack works in a folder of its own; only the finished packages go to build/packages, each named as CPack
# named it (a .deb after its architecture).
packages=()
for build in "$linux_build" "$arm64_build" "$windows_build"; do
  rm -rf "$build/cpack"
  (cd "$build" && cpack --config CPackConfig.cmake -B cpack >cpack.log 2>&1) ||
    { cat "$build/cpack.log" >&2; echo "package.sh: cpack failed in $build" >&2; exit 1; }
  made=("$build"/cpack/brevandil_"$version"_*.deb "$build"/cpack/brevandil-"$version"-windows-*.zip)
  [ "${#made[@]}" -eq 1 ] && [ -f "${made[0]}" ] ||
    { echo "package.sh: cpack in $build made ${#made[@]} packages, not one" >&2; exit 1; }
  # Two builds that name their packages alike would leave one package for two (an architecture mislabelled).
  case " ${packages[*]} " in
    *" $(basename "${made[0]}") "*) echo "package.sh: $build made $(basename "${made[0]}") a second time" >&2; exit 1 ;;
  esac
  mv "${made[0]}" "$out/"
  packages+=("$(basename "${made[0]}")")
done
(cd "$out" && sha256sum -- "${packages[@]}" >SHA256SUMS)
echo "package.sh: ${packages[*]/#/$out/} and $out/SHA256SUMS"
