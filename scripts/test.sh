#!/usr/bin/env bash
# Builds and runs every test tier.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset linux
cmake --build --preset linux
ctest --preset linux
scripts/asan-test.sh
scripts/memcheck.sh
scripts/fuzz.sh
scripts/windows-test.sh
scripts/web-test.sh
