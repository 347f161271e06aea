#!/usr/bin/env bash
# Configures the linux preset and builds it into build/linux: make run's build, with no display needed.
# Usage: scripts/build.sh [ARG...]   each ARG goes to cmake --build (such as --target NAME, -j N).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset linux >/dev/null
cmake --build --preset linux "$@"
