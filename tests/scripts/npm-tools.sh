#!/usr/bin/env bash
# Installs the test-only npm packages of package.json (the Nu HTML Checker,
# axe-core, puppeteer-core) at the versions of package-lock.json into DIR,
# once: a stamp of the lock file says whether DIR is current. No install
# script runs, so nothing but the registry's packages is fetched (puppeteer
# drives Debian's /usr/bin/chromium). Concurrent tests wait for each other.
#   tests/scripts/npm-tools.sh [DIR]     (default build/npm-tools)
# Exits 0 with DIR/node_modules ready, 1 when npm is missing or fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dir="${1:-$root/build/npm-tools}"
command -v npm > /dev/null || { echo "npm-tools.sh: npm is not installed (apt-get install npm)" >&2; exit 1; }
mkdir -p "$dir"
exec 9> "$dir/.lock"
flock 9
stamp="$(sha256sum "$root/package-lock.json" | cut -d' ' -f1)"
if [ -f "$dir/.stamp" ] && [ "$(cat "$dir/.stamp")" = "$stamp" ] && [ -d "$dir/node_modules" ]; then
  exit 0
fi
cp "$root/package.json" "$root/package-lock.json" "$dir/"
rm -f "$dir/.stamp"
if ! (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error > npm.log 2>&1); then
  echo "npm-tools.sh: npm ci failed:" >&2
  tail -20 "$dir/npm.log" >&2
  exit 1
fi
echo "$stamp" > "$dir/.stamp"
