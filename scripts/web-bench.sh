#!/usr/bin/env bash
# The page's figures for make bench: builds the page (preset web) and measures it in Debian's headless
# Chromium (tests/web/page_bench.mjs); BREVANDIL_BENCH_SECONDS is how long (5).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh web >&2
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
scripts/web-npm.sh >&2
exec node tests/web/page_bench.mjs build/web/bin "${BREVANDIL_BENCH_SECONDS:-5}"
