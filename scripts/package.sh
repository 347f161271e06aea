#!/usr/bin/env bash
# Builds what is shipped and packs it into build/packages/: the Debian package from the linux preset's
# build, the Windows zip from the windows preset's, and SHA256SUMS for both. Only the shipped targets are
# built; folders an earlier build left are reused.
# BREVANDIL_LINUX_BUILD_DIR and BREVANDIL_WINDOWS_BUILD_DIR pick other build folders.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_build=${BREVANDIL_LINUX_BUILD_DIR:-build/linux}
windows_build=${BREVANDIL_WINDOWS_BUILD_DIR:-build/windows}
out=build/packages
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

[ -f "$linux_build/CMakeCache.txt" ] || cmake --preset linux -B "$linux_build"
cmake --build "$linux_build" --parallel "$jobs" --target brevandil brevandil-capture brevandil-numbers package-files
# The Windows program's icon is drawn by the Linux build's brevandil-capture (else the Windows build makes
# one of its own).
[ -f "$windows_build/CMakeCache.txt" ] ||
  cmake --preset windows -B "$windows_build" -DBREVANDIL_LINUX_CAPTURE="$(cd "$linux_build" && pwd)/bin/brevandil-capture"
cmake --build "$windows_build" --parallel "$jobs" --target brevandil brevandil-capture brevandil-numbers

mkdir -p "$out"
# The version is the project's, as CMake wrote it for CPack; both builds must agree on it.
version_of() { sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"; }
version=$(version_of "$linux_build")
[ -n "$version" ] && [ "$version" = "$(version_of "$windows_build")" ] ||
  { echo "package.sh: $linux_build and $windows_build were configured for different versions" >&2; exit 1; }
deb=brevandil_${version}_amd64.deb
zip=brevandil-${version}-windows-x64.zip
rm -f "$out/$deb" "$out/$zip" "$out/SHA256SUMS"

# CPack works in a folder of its own; only the finished packages go to build/packages.
for build in "$linux_build" "$windows_build"; do
  rm -rf "$build/cpack"
  (cd "$build" && cpack --config CPackConfig.cmake -B cpack >cpack.log 2>&1) ||
    { cat "$build/cpack.log" >&2; echo "package.sh: cpack failed in $build" >&2; exit 1; }
done
mv "$linux_build/cpack/$deb" "$out/$deb"
mv "$windows_build/cpack/$zip" "$out/$zip"
(cd "$out" && sha256sum -- "$deb" "$zip" >SHA256SUMS)
echo "package.sh: $out/$deb, $out/$zip and $out/SHA256SUMS"
