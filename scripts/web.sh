#!/usr/bin/env bash
# Builds the page (preset web) and serves it on 127.0.0.1 until Ctrl+C, on a free port unless
# BREVANDIL_WEB_PORT names one; the URL to open is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

# Told before the build, so that a wrong port costs no wait.
port=${BREVANDIL_WEB_PORT:-0}
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port > 65535)); then
  printf 'make web: BREVANDIL_WEB_PORT=%q is no port: it takes a number from 0 to 65535 (0 takes a free one)\n' "$port" >&2
  exit 2
fi

cmake --preset web >/dev/null
cmake --build --preset web
exec node scripts/web-serve.mjs build/web/bin "$((10#$port))"
