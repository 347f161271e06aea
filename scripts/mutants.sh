#!/usr/bin/env bash
# Deliberate faults, each of which some test must catch: for every line of the table below, the fault is
# made in a scratch copy of the tree (build/mutants/tree, its own build in build/mutants/tree/build/linux,
# kept between runs so that each fault rebuilds only what it touches), the line's targets are built and its
# tests run. A fault whose tests all pass survives: it is printed, and the exit status is 1. So is a line
# whose text is not in its file exactly once, a fault that does not build, and a line whose tests fail or
# are not found on the tree as it is.
#
# Usage: scripts/mutants.sh [PATTERN]   (only the lines whose file or text holds PATTERN)
# The number of build jobs is MUTANT_JOBS (4 unless set).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD
work=$root/build/mutants
tree=$work/tree
build=$tree/build/linux
jobs=${MUTANT_JOBS:-4}
only=${1:-}

# One fault a line: file @@ text to change @@ what it becomes @@ targets to build @@ tests (ctest -R).
# In the text and what it becomes, \n is a line break; what it becomes may be empty.
faults() {
  cat <<'TABLE'
platform/user32/window_activation.cpp @@ SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);\n  if (Live(hwnd)) SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0); @@  @@ window_agreement_tests @@ ^(WindowAgreement|Cases/MessageSequence)\.
platform/d3d9/device.cpp @@ if (setup_.swapEffect == D3DSWAPEFFECT_FLIP) Flip(); @@ if (setup_.swapEffect == D3DSWAPEFFECT_FLIP && backBuffers_.size() > 1) Flip(); @@ d3d9_tests @@ ^DeviceTest\.APresentShowsTheFirstBackBuffer
platform/d3d9/device.cpp @@ return ++made; @@ return made = 1; @@ screen_tests @@ ^Screen\.
platform/hosts/sdl/display_frames.cpp @@ window->shown.NextWhole(); @@  @@ screen_tests @@ ^Screen\.
platform/hosts/common/shown_frame.h @@ NextWhole(); @@  @@ screen_tests @@ ^Screen\.
platform/hosts/sdl/display_frames.cpp @@ window->shown.Shown(shown); @@ window->shown.Shown(true); @@ screen_tests @@ ^Screen\.
platform/hosts/sdl/display_frames.cpp @@ case SDL_WINDOWEVENT_RESIZED:\n      window->shown.Forget(); @@ case SDL_WINDOWEVENT_RESIZED: @@ user32_tests picture_history_tests @@ ^(Presentation|PictureHistory)\.
platform/hosts/sdl/display_windows.cpp @@ // Minimised, restored or maximised, the screen shows the window anew.\n  window->shown.NextWhole(); @@  @@ user32_tests screen_tests @@ ^(Presentation|Screen)\.
platform/hosts/common/shown_frame.cpp @@ frame.serial == serial_ + 1 @@ frame.serial > serial_ @@ user32_tests screen_tests @@ ^(Presentation|Screen)\.
platform/hosts/common/shown_frame.cpp @@ frame.source != 0 && frame.source == source_ @@ frame.source != 0 @@ user32_tests screen_tests @@ ^(Presentation|Screen)\.
platform/hosts/common/changed_rects.cpp @@ return shown > 2 * own ? 128 : 16; @@ return shown > 2 * own ? 16 : 128; @@ user32_tests @@ ^Presentation\.
platform/hosts/common/point_stretch.cpp @@ (2 * std::int64_t{at} + 1) * from @@ (2 * std::int64_t{at}) * from @@ user32_tests @@ ^(Presentation|Restretch)\.
platform/hosts/common/point_stretch.h @@ was[x] = from[x]; @@  @@ user32_tests @@ ^(Presentation|Restretch)\.
platform/hosts/common/point_stretch.cpp @@ if (madeFrom != from || columns.size() != static_cast<std::size_t>(to)) { @@ if (madeFrom == 0 || columns.size() != static_cast<std::size_t>(to)) { @@ user32_tests @@ ^(Presentation|Restretch)\.
platform/d3d9/changed_tiles.cpp @@ std::fill(tile + first, tile + last + 1, std::uint8_t{1}); @@ std::fill(tile + first, tile + last, std::uint8_t{1}); @@ d3d9_tests @@ ^(DeviceTest|Histories/AfterAHistory|Pixels/LitTiles|LitTilesOfLines)\.
platform/d3d9/changed_tiles.cpp @@ all_ = false;\n  linesMarked_ = logCount; @@ linesMarked_ = logCount; @@ d3d9_tests @@ ^(DeviceTest|Histories/AfterAHistory|Pixels/LitTiles|LitTilesOfLines)\.
platform/d3d9/clear_log.cpp @@ if (known_ && !log_.overflowed && color == color_) { @@ if (known_ && color == color_) { @@ d3d9_tests @@ ^(DeviceTest|Histories/AfterAHistory|Pixels/LitTiles|LitTilesOfLines|ManyLinesTest)\.
platform/d3d9/clear_log.cpp @@   Forget(changed);\n}\n\n// Lines @@   changed->MarkRect(left, top, right, bottom);\n}\n\n// Lines @@ d3d9_tests @@ ^(DeviceTest|Histories/AfterAHistory|Pixels/LitTiles|LitTilesOfLines)\.
platform/user32/window_placement.cpp @@ window->toldY = window->clientY;\n  if (window->placement == Placement::Restored) window->normalRect = OuterRect(window); @@ window->toldY = window->clientY; @@ user32_tests window_agreement_tests @@ ^(Placement|MessageOrder|WindowAgreement|Cases/MessageSequence)\.
platform/user32/window_placement.cpp @@ constexpr long long Farthest = 1LL << 28; @@ constexpr long long Farthest = 1LL << 31; @@ user32_tests @@ ^(Placement|Calls/DeadHandles|Calls/LowPointers)\.
platform/user32/message_queue.cpp @@ for (auto it = Posted.begin(); it != Posted.end(); ++it) { @@ for (auto it = Posted.begin(); !QuitRequested && it != Posted.end(); ++it) { @@ user32_tests window_agreement_tests @@ ^(MessageOrder|WindowAgreement|Cases/MessageSequence)\.
platform/user32/message_queue.cpp @@ const bool remove = (wRemoveMsg & PM_REMOVE) != 0; @@ const bool remove = true; @@ user32_tests window_agreement_tests @@ ^(MessageOrder|WindowAgreement|Cases/MessageSequence)\.
platform/user32/message_queue.cpp @@ return m.hwnd == hwnd; @@ return m.hwnd == hwnd && m.message == WM_NULL; @@ user32_tests window_agreement_tests @@ ^(MessageOrder|WindowAgreement|Cases/MessageSequence)\.
platform/layer_pointers.h @@ constexpr std::uintptr_t LowestPointer = 0x10000; @@ constexpr std::uintptr_t LowestPointer = 0x1000; @@ user32_tests d3d9_tests d3dx9_tests @@ ^(Calls/LowPointers|LowPointers/ValidationTest|Calls/LowMatrixPointers)\.
platform/hosts/sdl/x11_pixmaps.cpp @@ pixmap.missed.insert(pixmap.missed.end(), areas.begin(), areas.end()); @@ pixmap.missed.assign(areas.begin(), areas.end()); @@ x11_presentation_tests @@ ^x11\.presentation\.(shared-memory|no-shared-memory)$
platform/hosts/sdl/x11_present.cpp @@ if ((waitForRetrace && !first && !WaitUntil([&] { return outstanding_ == 0; }, deadline)) || @@ if ( @@ x11_presentation_tests @@ ^x11\.presentation\.(shared-memory|clock-at-50-hz)$
platform/hosts/sdl/wayland_buffers.cpp @@ for (const auto& buffer : b->buffers) buffer->lack.Add(whole, b->changed); @@ for (const auto& buffer : b->buffers) buffer->lack.Clear(); @@ brevandil brevandil_with_faults e2e_window_probe brevandil-capture brevandil-bench picture_history_tests @@ ^e2e\.displays\.wayland-picture-history$
platform/hosts/sdl/display_wayland.cpp @@ if (SdlConnection == nullptr) ConnectionWatchdog.Start(wl_display_get_fd(info.info.wl.display)); @@  @@ brevandil brevandil_with_faults e2e_window_probe brevandil-capture brevandil-bench picture_history_tests @@ ^e2e\.displays\.wayland-compositor-ends-while-shown$
TABLE
}

started=$(date +%s)
mkdir -p "$tree"

# The scratch tree made the same as the working tree (its uncommitted changes too). Only files that differ
# are copied, with a new time, so that the build then remakes what they touch and nothing else.
python3 - "$root" "$tree" <<'SYNC' || exit 1
import filecmp, os, shutil, subprocess, sys
root, tree = sys.argv[1], sys.argv[2]
listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                        check=True, capture_output=True).stdout.decode().split("\0")
files = {f for f in listed if f and os.path.isfile(os.path.join(root, f))}
for name in files:
    source, copy = os.path.join(root, name), os.path.join(tree, name)
    if os.path.isfile(copy) and filecmp.cmp(source, copy, shallow=False):
        continue
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    shutil.copyfile(source, copy)
    shutil.copymode(source, copy)
for folder, dirs, names in os.walk(tree):
    if folder == tree:
        dirs[:] = [d for d in dirs if d != "build"]
    for n in names:
        name = os.path.relpath(os.path.join(folder, n), tree)
        if name not in files:
            os.remove(os.path.join(folder, n))
SYNC

# apply FILE TEXT REPLACEMENT: makes the fault in the scratch tree; fails, saying why, unless the text is
# in the file exactly once.
apply() {
  python3 - "$tree/$1" "$2" "$3" <<'APPLY'
import sys
path, text, replacement = sys.argv[1], sys.argv[2].replace("\\n", "\n"), sys.argv[3].replace("\\n", "\n")
try:
    with open(path) as f:
        source = f.read()
except OSError as error:
    sys.exit(f"cannot read it ({error.strerror})")
if source.count(text) != 1:
    sys.exit(f"the text is in it {source.count(text)} times, not once")
with open(path, "w") as f:
    f.write(source.replace(text, replacement))
APPLY
}

# The table's lines, with their fields trimmed, those that PATTERN leaves out skipped.
lines=()
while IFS= read -r line; do
  [ -n "$line" ] || continue
  [ -z "$only" ] || [[ "$line" == *"$only"* ]] || continue
  lines+=("$line")
done < <(faults)
[ ${#lines[@]} -gt 0 ] || { echo "mutants.sh: no line of the table holds '$only'" >&2; exit 2; }
field() { awk -v n="$2" 'BEGIN { FS = " @@ " } { gsub(/^ +| +$/, "", $n); print $n }' <<<"$1"; }

logs=$work/logs
rm -rf "$logs"
mkdir -p "$logs"
read -ra all_targets <<<"$(for line in "${lines[@]}"; do field "$line" 4; done | tr ' ' '\n' | sort -u | tr '\n' ' ')"
all_tests=$(for line in "${lines[@]}"; do field "$line" 5; done | paste -sd '|')

echo "mutants: building ${all_targets[*]} in $build"
if ! (cd "$tree" && cmake --preset linux && cmake --build "$build" -j "$jobs" --target "${all_targets[@]}") >"$logs/build.log" 2>&1; then
  echo "mutants: the tree as it is does not build ($logs/build.log)"
  tail -n 40 "$logs/build.log"
  exit 1
fi
# Every line's tests exist and pass on the tree as it is: a fault is caught only by a test that held before.
if ! ctest --test-dir "$build" -R "$all_tests" -j 2 --timeout 300 >"$logs/unchanged.log" 2>&1; then
  echo "mutants: the table's tests fail on the tree as it is ($logs/unchanged.log)"
  grep -E 'tests passed|Failed|\*\*\*' "$logs/unchanged.log" | tail -n 20
  exit 1
fi

problems=0 survived=0 caught=0 index=0
for line in "${lines[@]}"; do
  index=$((index + 1))
  file=$(field "$line" 1) text=$(field "$line" 2) replacement=$(field "$line" 3)
  read -ra targets <<<"$(field "$line" 4)"
  tests=$(field "$line" 5)
  log=$logs/$index.log
  what="$index. $file: '$text'"
  if ! count=$(ctest --test-dir "$build" -N -R "$tests" | sed -n 's/^Total Tests: //p') || [ "${count:-0}" -eq 0 ]; then
    echo "NO TESTS $what: no test matches $tests"
    problems=$((problems + 1))
    continue
  fi
  if ! why=$(apply "$file" "$text" "$replacement" 2>&1); then
    echo "NOT MADE $what: $why"
    problems=$((problems + 1))
    continue
  fi
  began=$(date +%s)
  if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$log" 2>&1; then
    echo "NO BUILD $what: the fault does not build ($log)"
    problems=$((problems + 1))
  elif ctest --test-dir "$build" -R "$tests" -j 2 --timeout 300 >>"$log" 2>&1; then
    echo "SURVIVED $what -> '$replacement': all $count tests of $tests pass ($log)"
    survived=$((survived + 1))
  else
    failed=$(grep -cE '^[[:space:]]+[0-9]+ - ' "$log")
    printf 'caught   %s (%s of %s tests failed, %ds)\n' "$what" "$failed" "$count" $(($(date +%s) - began))
    caught=$((caught + 1))
  fi
  # Back as it was, with a new time: the next build remakes what the fault touched.
  cp "$root/$file" "$tree/$file"
done

took=$(($(date +%s) - started))
printf 'mutants: %d caught, %d survived, %d lines that do not apply, in %dm%02ds\n' \
  "$caught" "$survived" "$problems" $((took / 60)) $((took % 60))
[ "$survived" -eq 0 ] && [ "$problems" -eq 0 ]
