#!/usr/bin/env bash
# Installs the browser tier's npm packages (puppeteer-core, no browser download) into tests/web/node_modules
# with `npm ci`, exactly as package-lock.json pins them; again only when the lock file has changed.
set -euo pipefail
cd "$(dirname "$0")/../tests/web"

stamp=node_modules/.brevandil-package-lock.json
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then
  exit 0
fi
# puppeteer-core downloads nothing; its install scripts are not needed either.
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
