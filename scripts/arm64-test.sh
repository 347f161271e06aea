#!/usr/bin/env bash
# The arm64 tier: the linux tier's tests, built for arm64 (preset linux-arm64, build/linux-arm64: Debian's
# aarch64 cross compiler and the arm64 libraries by multiarch) and run under qemu-user. ctest starts each
# test through the emulator; the programs that a test starts in turn (the tools, the program itself on
# its virtual display) the kernel starts through binfmt_misc, which this script mounts and registers.
# The cases that measure the process itself skip under the emulator, and say so (tests/emulation).
# Extra arguments go to ctest, e.g. scripts/arm64-test.sh -R Capture
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
scripts/install-deps.sh test
# shellcheck source=lib/aarch64-programs.sh
. scripts/lib/aarch64-programs.sh
aarch64_programs_start arm64-test || exit 1
cmake --preset linux-arm64 >/dev/null
cmake --build --preset linux-arm64 --parallel "$(nproc)"
built=$(date +%s)

status=0
ctest --preset linux-arm64 --parallel "$(( $(nproc) < 4 ? 4 : $(nproc) ))" "$@" || status=$?
finished=$(date +%s)
echo "arm64 tier: build $((built - started)) s, tests $((finished - built)) s"
exit "$status"
