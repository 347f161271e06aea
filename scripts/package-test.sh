#!/usr/bin/env bash
# The packaging tier: builds the packages as `make package` does (scripts/package.sh, reusing the linux,
# linux-arm64 and windows builds) and checks them the way the systems that take them do:
#   - each .deb (this machine's architecture, and arm64, run under qemu-user): lintian with no error and no
#     warning (a warning that is right as it stands goes, with its reason on the line above, into
#     packaging/debian/lintian-overrides, installed for lintian to read), exactly the files a user needs,
#     programs built for its architecture, a control file with dependencies taken from the linked libraries;
#   - installed by dpkg into a throw-away root whose package database is this machine's, so that the
#     dependencies are checked against what is really installed, and nothing on this machine changes;
#   - its desktop entry through desktop-file-validate, its icons are the program's own frame, and the
#     entry's command, found on PATH, opens the window with the right picture and closes with 0;
#   - removed again, leaving nothing behind;
#   - the Windows zip: exactly its files, and its brevandil.exe run under Wine with the same checks;
#   - the three builds' brevandil-numbers print one text (tests/scene/numbers_text_test.py).
# Every installed tool answers --version with the project's version.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
scripts/install-deps.sh test
# shellcheck source=lib/aarch64-programs.sh
. scripts/lib/aarch64-programs.sh
aarch64_programs_start package-test
linux_build=${BREVANDIL_LINUX_BUILD_DIR:-build/linux}
arm64_build=${BREVANDIL_ARM64_BUILD_DIR:-build/linux-arm64}
windows_build=${BREVANDIL_WINDOWS_BUILD_DIR:-build/windows}
scripts/package.sh
# The Windows program check finds and moves the window from a probe of the Windows test build.
cmake --build "$windows_build" --parallel 4 --target window_probe >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/brevandil-package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "package-test: FAILED: $*" >&2; failures=$((failures + 1)); }
pass() { echo "package-test: ok: $*"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux_build/CMakeCache.txt")
# The .deb of this machine's architecture, and the cross-built arm64 one; `file` names their programs' machine.
architectures="$(dpkg --print-architecture) arm64"
declare -A machine_of=([amd64]=x86-64 [arm64]="ARM aarch64")
zip=build/packages/brevandil-${version}-windows-x64.zip
packages=("$(basename "$zip")")
for architecture in $architectures; do
  packages+=("brevandil_${version}_$architecture.deb")
  [ -f "build/packages/${packages[-1]}" ] || { fail "no ${packages[-1]} in build/packages"; exit 1; }
done
[ -n "$version" ] && [ -f "$zip" ] || { fail "no packages for version '$version' in build/packages"; exit 1; }

# --- the sums -----------------------------------------------------------------------------------------
if [ "$(cd build/packages && sha256sum --quiet -c SHA256SUMS && cut -d' ' -f3 SHA256SUMS | LC_ALL=C sort | tr '\n' ' ')" = \
     "$(printf '%s\n' "${packages[@]}" | LC_ALL=C sort | tr '\n' ' ')" ]; then
  pass "SHA256SUMS holds the ${#packages[@]} packages and matches them"
else
  fail "SHA256SUMS does not list exactly the ${#packages[@]} packages (${packages[*]}) with their sums"
fi

# --- once for the packages: the lintian overrides and the maintainer's setting ----------------------
overrides=packaging/debian/lintian-overrides
if [ -f "$overrides" ]; then
  # Every override has its reason: the line before it is a comment.
  unexplained=$(awk '!/^#/ && NF && prev !~ /^#/ { print } { prev = $0 }' "$overrides")
  [ -z "$unexplained" ] && pass "every lintian override has a reason" || fail "overrides without a reason: $unexplained"
fi
# The maintainer is the build's configured one (each .deb's check below); another is taken at configure
# time, and one that is not 'Name <address>' is refused there.
configure() { cmake -S . -B "$work/configure-$1" -DBREVANDIL_TESTS=OFF "-DBREVANDIL_PACKAGE_MAINTAINER=$2" >"$work/configure-$1.log" 2>&1; }
other='Ada Lovelace <ada@example.org>'
if configure other "$other" && grep -qxF "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$other\")" "$work/configure-other/CPackConfig.cmake" &&
   grep -qF " -- $other  " "$work/configure-other/packaging/generated/changelog"; then
  pass "another maintainer is taken at configure time"
else
  cat "$work/configure-other.log" >&2
  fail "-DBREVANDIL_PACKAGE_MAINTAINER='$other' does not reach the package"
fi
before=$failures
for malformed in nobody 'Ada Lovelace' 'Ada <ada>' '<ada@example.org>' 'Ada, Charles <ada@example.org>'; do
  if configure malformed "$malformed"; then
    fail "-DBREVANDIL_PACKAGE_MAINTAINER='$malformed' was taken"
  else
    grep -q "BREVANDIL_PACKAGE_MAINTAINER" "$work/configure-malformed.log" ||
      { cat "$work/configure-malformed.log" >&2; fail "configuring with maintainer '$malformed' failed without naming it"; }
  fi
  rm -rf "$work/configure-malformed"
done
[ "$failures" -eq "$before" ] && pass "a maintainer that is not 'Name <address>' is refused at configure time"

# What each .deb holds, and the frame its icons are.
expected_files="./usr/bin/brevandil
./usr/bin/brevandil-capture
./usr/bin/brevandil-numbers
./usr/share/applications/brevandil.desktop
./usr/share/doc/brevandil/LICENSE
./usr/share/doc/brevandil/README.md
./usr/share/doc/brevandil/changelog.gz
./usr/share/doc/brevandil/copyright
./usr/share/icons/hicolor/128x128/apps/brevandil.png
./usr/share/icons/hicolor/256x256/apps/brevandil.png
./usr/share/icons/hicolor/32x32/apps/brevandil.png
./usr/share/icons/hicolor/48x48/apps/brevandil.png
./usr/share/icons/hicolor/64x64/apps/brevandil.png
./usr/share/man/man1/brevandil-capture.1.gz
./usr/share/man/man1/brevandil-numbers.1.gz
./usr/share/man/man1/brevandil.1.gz"
[ -f "$overrides" ] && expected_files=$(printf '%s\n./usr/share/lintian/overrides/brevandil' "$expected_files")
icon_frame=$(sed -n 's/^set(BREVANDIL_ICON_FRAME \([0-9]*\))$/\1/p' cmake/BrevandilIcon.cmake)
numbers=$work/numbers
mkdir -p "$numbers"

# --- each .deb: as a file, then installed into a throw-away root ---------------------------------------
# check_deb ARCHITECTURE BUILD: the checks of the .deb of that architecture, made by BUILD; its
# brevandil-numbers is kept as $numbers/ARCHITECTURE.
check_deb() {
  local architecture=$1 build=$2
  local deb=build/packages/brevandil_${version}_$1.deb work=$work/$1
  local root admin entry command before depends maintainer signed files field wanted size program
  mkdir -p "$work"
  if timeout 300 lintian --no-cfg --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    pass "$architecture: lintian: no error, no warning"
  else
    cat "$work/lintian.log" >&2
    fail "$architecture: lintian"
  fi

  control() { dpkg-deb --field "$deb" "$1"; }
  before=$failures
  [ "$(control Package)" = brevandil ] && [ "$(control Version)" = "$version" ] && [ "$(control Architecture)" = "$architecture" ] ||
    fail "$architecture: control: package $(control Package), version $(control Version), architecture $(control Architecture)"
  for field in Maintainer Section Description; do
    [ -n "$(control "$field")" ] || fail "$architecture: control: no $field"
  done
  # Taken from the linked libraries by dpkg-shlibdeps: each library's package, with the version its symbols
  # need where the library's shlibs say one (libx11-6's say none).
  depends=$(control Depends)
  for wanted in 'libc6 (>=' 'libstdc++6 (>=' 'libsdl2-2.0-0 (>=' 'libgif7 (>=' 'libx11-6'; do
    case ", $depends," in
      *", $wanted"[\ ,]*) ;;
      *) fail "$architecture: Depends lacks '$wanted': $depends" ;;
    esac
  done
  [ "$failures" -eq "$before" ] && pass "$architecture: control: $(control Package) $(control Version), section $(control Section), depends $depends"
  # Under Wayland, SDL draws the window's frame through libdecor, whose plugin is a package of its own.
  [ "$(control Recommends)" = libdecor-0-plugin-1-cairo ] && pass "$architecture: control: recommends libdecor-0-plugin-1-cairo" ||
    fail "$architecture: control: Recommends '$(control Recommends)', not libdecor-0-plugin-1-cairo"

  # The maintainer is the build's configured one, in the control file and the changelog.
  maintainer=$(sed -n 's/^BREVANDIL_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
  signed=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/brevandil/changelog.gz | gzip -dc | sed -n 's/^ -- \(.*\)  .*$/\1/p')
  [ -n "$maintainer" ] && [ "$(control Maintainer)" = "$maintainer" ] && [ "$signed" = "$maintainer" ] &&
    pass "$architecture: control and changelog: maintainer $maintainer, as configured" ||
    fail "$architecture: maintainer: configured '$maintainer', control '$(control Maintainer)', changelog '$signed'"

  files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
  if [ "$files" = "$(LC_ALL=C sort <<<"$expected_files")" ]; then
    pass "$architecture: the .deb holds exactly the program, its tools, menu entry, icons, manual pages and documents"
  else
    diff <(LC_ALL=C sort <<<"$expected_files") <(echo "$files") >&2 || true
    fail "$architecture: the .deb's files differ from the expected list (< expected, > found)"
  fi

  # --- installed into a throw-away root ---------------------------------------------------------------
  root=$work/root
  admin=$root/var/lib/dpkg
  mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
  # The machine's package database, and the architectures it takes (arm64 beside amd64, i386 for Wine).
  cp /var/lib/dpkg/status "$admin/"
  [ ! -f /var/lib/dpkg/arch ] || cp /var/lib/dpkg/arch "$admin/"
  touch "$admin/available"
  # The packages' file lists stay on this machine; empty ones keep dpkg from warning about each.
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ { print $2 }' |
    while read -r package; do : >"$admin/info/$package.list"; done
  in_root() { dpkg --root="$root" --log="$work/dpkg.log" "$@"; }
  if in_root -i "$deb" >"$work/dpkg-install.log" 2>&1 && [ "$(dpkg-query --admindir="$admin" -W -f='${Status}' brevandil)" = "install ok installed" ]; then
    pass "$architecture: dpkg installs it, its dependencies met by this machine's packages"
  else
    cat "$work/dpkg-install.log" >&2
    fail "$architecture: dpkg could not install the package"
  fi

  # Its programs are built for its architecture; on another machine, they run under qemu-user.
  before=$failures
  for program in brevandil brevandil-capture brevandil-numbers; do
    case "$(file -b "$root/usr/bin/$program")" in
      "ELF 64-bit LSB pie executable, ${machine_of[$architecture]},"*) ;;
      *) fail "$architecture: $program is $(file -b "$root/usr/bin/$program")" ;;
    esac
  done
  [ "$failures" -eq "$before" ] && pass "$architecture: its programs are built for ${machine_of[$architecture]}"
  # Its brevandil-numbers, for the numbers' one text once every package has been tried.
  cp "$root/usr/bin/brevandil-numbers" "$numbers/$architecture"

  entry=$root/usr/share/applications/brevandil.desktop
  desktop-file-validate "$entry" >"$work/desktop.log" 2>&1 && [ ! -s "$work/desktop.log" ] &&
    pass "$architecture: desktop-file-validate: the desktop entry is valid" || { cat "$work/desktop.log" >&2; fail "$architecture: desktop-file-validate"; }
  key() { sed -n "s/^$1=//p" "$entry"; }
  [ "$(key Name)" = Brevandil ] && [ -n "$(key Comment)" ] && [ "$(key Icon)" = brevandil ] ||
    fail "$architecture: desktop entry: Name '$(key Name)', Comment '$(key Comment)', Icon '$(key Icon)'"

  local -x PATH=$root/usr/bin:$PATH
  command=$(key Exec)
  [ "$(command -v "$command")" = "$root/usr/bin/brevandil" ] || fail "$architecture: the entry's command '$command' is not the installed brevandil"

  # The icons are the program's frame: the installed brevandil-capture draws them again, byte for byte.
  before=$failures
  for size in 32 48 64 128 256; do
    brevandil-capture --frame "$icon_frame" --size "${size}x$size" --out "$work/icon-$size.png" &&
      cmp -s "$work/icon-$size.png" "$root/usr/share/icons/hicolor/${size}x$size/apps/brevandil.png" ||
      fail "$architecture: the ${size}x$size icon is not frame $icon_frame as brevandil-capture draws it"
  done
  [ "$failures" -eq "$before" ] && pass "$architecture: the icons are frame $icon_frame of the program at 32, 48, 64, 128 and 256 pixels"

  for tool in brevandil-capture brevandil-numbers; do
    python3 tests/version/check_version.py --expect "$tool $version" -- "$tool" && pass "$architecture: $tool --version" ||
      fail "$architecture: $tool --version"
  done

  mkdir -p "$work/pictures"
  if BREVANDIL_E2E_PICTURES=$work/pictures scripts/e2e-display.sh --timeout 90 -- \
       python3 tests/e2e/brevandil_test.py --program "$command" --case close; then
    pass "$architecture: '$command' from PATH shows the cone in its window and exits with 0 when closed"
  else
    cp -r "$work/pictures" build/packages/failed-pictures-$architecture 2>/dev/null || true
    fail "$architecture: '$command' from PATH (pictures kept in build/packages/failed-pictures-$architecture)"
  fi

  if in_root --purge brevandil >"$work/dpkg-remove.log" 2>&1 && [ -z "$(find "$root" -path "$root/var" -prune -o -type f -print)" ] &&
     [ -z "$(dpkg-query --admindir="$admin" -W -f='${Status}' brevandil 2>/dev/null | grep -v not-installed)" ]; then
    pass "$architecture: dpkg removes it and nothing of it is left"
  else
    cat "$work/dpkg-remove.log" >&2
    find "$root" -path "$root/var" -prune -o -type f -print >&2
    fail "$architecture: removal"
  fi
}
check_deb "$(dpkg --print-architecture)" "$linux_build"
check_deb arm64 "$arm64_build"

# --- the Windows zip ----------------------------------------------------------------------------------
folder=brevandil-${version}-windows-x64
listed=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
expected_zip=$(printf "$folder/%s\n" LICENSE.txt README-windows.txt README.md brevandil-capture.exe brevandil-numbers.exe brevandil.exe | LC_ALL=C sort)
if [ "$listed" = "$expected_zip" ]; then
  pass "the zip holds exactly $folder/ with the program, its tools and its three documents"
else
  diff <(echo "$expected_zip") <(echo "$listed") >&2 || true
  fail "the zip's files differ from the expected list (< expected, > found)"
fi
python3 -m zipfile -e "$zip" "$work/zip"
grep -q 'd3dx9_43.dll' "$work/zip/$folder/README-windows.txt" && grep -q 'DirectX End-User Runtime' "$work/zip/$folder/README-windows.txt" ||
  fail "README-windows.txt does not say where d3dx9_43.dll comes from"
grep -q 'PNG' "$work/zip/$folder/README-windows.txt" && grep -q 'GIF' "$work/zip/$folder/README-windows.txt" ||
  fail "README-windows.txt does not name both kinds of picture that brevandil-capture.exe writes"

unpacked=$work/zip/$folder
# The shipped program, stripped, still carries its manifest and the project's version record.
for check in "manifest $unpacked/brevandil.exe" "version $unpacked/brevandil.exe $version"; do
  # shellcheck disable=SC2086 # the check's words are its arguments
  python3 tests/windows/pe_check.py $check >"$work/pe_check.log" 2>&1 && pass "the zip's brevandil.exe: ${check%% *}" ||
    { cat "$work/pe_check.log" >&2; fail "the zip's brevandil.exe: ${check%% *}"; }
done
# Its icon is the same frame as the Linux icons, as brevandil-capture draws it, at the sizes Explorer shows.
before=$failures
icons=()
for size in 16 24 32 48 256; do
  "$linux_build/bin/brevandil-capture" --frame "$icon_frame" --size "${size}x$size" --out "$work/exe-icon-$size.png" ||
    fail "brevandil-capture cannot draw the ${size}x$size icon"
  icons+=("$work/exe-icon-$size.png")
done
python3 tests/windows/pe_check.py icon "$unpacked/brevandil.exe" "${icons[@]}" >"$work/pe_check.log" 2>&1 ||
  { cat "$work/pe_check.log" >&2; fail "the zip's brevandil.exe: its icon is not frame $icon_frame"; }
[ "$failures" -eq "$before" ] && pass "the zip's brevandil.exe: its icon is frame $icon_frame at 16, 24, 32, 48 and 256 pixels"
windows_checks() {
  local status=0
  for tool in brevandil-capture brevandil-numbers; do
    python3 tests/version/check_version.py --expect "$tool $version" -- scripts/wine-run.sh "$unpacked/$tool.exe" ||
      { echo "package-test: $tool.exe --version" >&2; status=1; }
  done
  python3 tests/windows/program_test.py --wine-run scripts/wine-run.sh --program "$unpacked/brevandil.exe" \
    --probe "$windows_build/bin/window_probe.exe" --artifacts "$work/wine-artifacts" ||
    { echo "package-test: the zip's brevandil.exe under Wine" >&2; status=1; }
  return "$status"
}
mkdir -p "$work/wine-artifacts"
export -f windows_checks
export version unpacked windows_build work
if timeout --kill-after=10 600 scripts/wine-session.sh bash -c windows_checks; then
  pass "the zip's tools answer --version and its brevandil.exe shows the cone under Wine and exits with 0"
else
  cp -r "$work/wine-artifacts" build/packages/failed-wine-artifacts 2>/dev/null || true
  fail "the zip under Wine (screenshots kept in build/packages/failed-wine-artifacts)"
fi

# --- the numbers' one text ----------------------------------------------------------------------------
# Each package's brevandil-numbers, the zip's under Wine: the same text (tests/scene/numbers_text_test.py).
native=$(dpkg --print-architecture)
same=()
for architecture in $architectures; do
  [ "$architecture" = "$native" ] || same+=(--same "$architecture" "$(printf %q "$numbers/$architecture")")
done
if timeout --kill-after=10 600 scripts/wine-session.sh python3 tests/scene/numbers_text_test.py --args "--frames 0:360" \
     --reference "$native" "$(printf %q "$numbers/$native")" "${same[@]}" \
     --platform-d3dx windows "scripts/wine-run.sh $(printf %q "$unpacked/brevandil-numbers.exe")"; then
  pass "brevandil-numbers --frames 0:360 prints one text in every package"
else
  fail "brevandil-numbers --frames 0:360 prints different texts in the packages"
fi

echo "package tier: $(($(date +%s) - started)) s"
if [ "$failures" -ne 0 ]; then
  echo "package-test: $failures check(s) failed" >&2
  exit 1
fi
