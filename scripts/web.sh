#!/usr/bin/env bash
# Builds the page (preset web) and serves it on 127.0.0.1 until Ctrl+C, on a free port unless
# BREVANDIL_WEB_PORT names one; the URL to open is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset web >/dev/null
cmake --build --preset web
exec node scripts/web-serve.mjs build/web/bin "${BREVANDIL_WEB_PORT:-0}"
