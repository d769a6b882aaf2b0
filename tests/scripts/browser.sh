#!/usr/bin/env bash
# Opens the demo site in a real browser (headless Chromium): checks from the
# rendered DOM of the main page its title, its counts, the letter row and the
# surname-list link, follows the letter row to an index page, and checks there a
# person's link to a data-page entry and an ANSEL accent rendered from its
# entity, and saves screenshots of the main page and of a data page.
#   tests/scripts/browser.sh [path/to/kinloom] [screenshot folder]
#   (defaults build/ci/kinloom and build/ci/screenshots)
# Exits 77 (skipped) when Chromium is missing, but fails when CI=true.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
kinloom="$(realpath "${1:-$root/build/ci/kinloom}")"
shots="${2:-$root/build/ci/screenshots}"

# What demo/sample.ged and demo/answers.txt make.
title="The Muller Family of Zurich and Chicago"
counts="There are 11 individuals and 4 families"
accented="Müller"

browser="${CHROMIUM:-}"
case "$browser" in *NOTFOUND | "") browser="$(command -v chromium || command -v chromium-browser || true)" ;; esac
if [ -z "$browser" ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "browser.sh: FAILED: chromium is not installed (apt-get install chromium)" >&2
    exit 1
  fi
  echo "browser.sh: skipped: chromium is not installed"
  exit 77
fi
[ -x "$kinloom" ] || { echo "browser.sh: no program at $kinloom; build it first" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/kinloom-browser-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"

cp "$root/demo/sample.ged" "$work/sample.ged"
(cd "$work" && "$kinloom" < "$root/demo/answers.txt" > console.txt) || {
  echo "browser.sh: the demo run failed:" >&2
  tail -5 "$work/console.txt" >&2
  exit 1
}

# chromium URL-AND-OPTIONS...: one headless run with a fresh profile.
chromium() {
  local url="$1"
  shift
  local flags=(--headless --disable-gpu --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$(mktemp -d "$work/profile-XXXXXX")")
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  timeout 120 "$browser" "${flags[@]}" "$@" "$url" 2>> "$work/chromium.log"
}

failed=0
expect() { # expect FILE TEXT WHAT
  if grep -q -F -- "$2" "$1"; then
    echo "browser.sh: ok: $3"
  else
    echo "browser.sh: FAILED: $3: not in the rendered page: $2" >&2
    failed=1
  fi
}

site="file://$work/html"
chromium "$site/index.htm" --dump-dom > "$work/main.dom"
expect "$work/main.dom" "<title>$title</title>" "main page title"
expect "$work/main.dom" "<h2>$title</h2>" "main page heading"
expect "$work/main.dom" "$counts" "individual and family counts"
expect "$work/main.dom" '<a href="idxm.htm">M</a>' "letter row links a letter in use"
expect "$work/main.dom" "V W X Y Z (NONE)</center>" "letter row shows the letters not in use"
expect "$work/main.dom" '<a href="surname.htm">Surname List</a>' "surname list link"

# The letter M of the row leads to the Muller family's index page.
chromium "$site/idxm.htm" --dump-dom > "$work/index.dom"
expect "$work/index.dom" 'href="dat0.htm#' "a person's link to a data-page entry"
expect "$work/index.dom" "$accented" "an ANSEL accent rendered from its entity"

rm -f "$shots/main-page.png" "$shots/data-page.png"
(cd "$work" && chromium "$site/index.htm" --hide-scrollbars --window-size=1200,900 \
  --screenshot="$shots/main-page.png" > /dev/null)
(cd "$work" && chromium "$site/dat0.htm" --hide-scrollbars --window-size=1200,900 \
  --screenshot="$shots/data-page.png" > /dev/null)
for png in "$shots/main-page.png" "$shots/data-page.png"; do
  if [ "$(head -c 8 "$png" 2> /dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]; then
    echo "browser.sh: ok: screenshot $png"
  else
    echo "browser.sh: FAILED: no screenshot at $png" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || { echo "browser.sh: chromium's messages:" >&2; tail -20 "$work/chromium.log" >&2; }
exit "$failed"
