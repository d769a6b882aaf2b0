#!/usr/bin/env bash
# Screenshots of the modern pages of a real file in headless Chromium: the
# main page, an index page, a data page and the fullest person page, at
# desktop width (1280 px) and phone width (360 px), light and dark, into OUT
# (default build/screenshots); with --docs also the README's pictures,
# docs/modern-desktop.png, docs/modern-phone.png, docs/person-desktop.png and
# docs/person-phone.png. The sample's people are shown in full (--living
# show): it is a published sample, not a family's living members.
#   scripts/screenshots.sh [--docs] [path/to/kinloom] [OUT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
docs=0
if [ "${1:-}" = "--docs" ]; then
  docs=1
  shift
fi
kinloom="$(realpath "${1:-$root/build/ci/kinloom}")"
out="${2:-$root/build/screenshots}"
source "$root/tests/scripts/modern_sites.sh"
node_tools_ready screenshots.sh
gedcom="$shared/5.5.1_sample_1.ged"
[ -f "$gedcom" ] || missing screenshots.sh "no shared GEDCOM file $gedcom"

work="$(mktemp -d "${TMPDIR:-/tmp}/kinloom-shots-XXXXXX")"
trap 'rm -rf "$work"' EXIT
site="$work/site"
"$kinloom" -q --living show -o "$site" -t "The Sample Family" --index-dates "$gedcom" > /dev/null
mkdir -p "$out"
index="$(find "$site" -name 'idx[a-z].htm' | LC_ALL=C sort | head -1)"
person="$(find "$site/people" -name '*.htm' -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)"
shot() { # shot NAME WIDTH SCHEME PAGE
  NODE_PATH="$node_tools/node_modules" node "$root/tests/scripts/pages.js" shot "$out/$1" "$2" "$3" "$4"
}
for scheme in light dark; do
  for width in 1280 360; do
    shot "main-$width-$scheme.png" "$width" "$scheme" "$site/index.htm"
    shot "index-$width-$scheme.png" "$width" "$scheme" "$index"
    shot "data-$width-$scheme.png" "$width" "$scheme" "$site/dat0.htm"
    shot "person-$width-$scheme.png" "$width" "$scheme" "$person"
  done
done
if [ "$docs" -eq 1 ]; then
  cp "$out/main-1280-light.png" "$root/docs/modern-desktop.png"
  cp "$out/data-360-dark.png" "$root/docs/modern-phone.png"
  cp "$out/person-1280-light.png" "$root/docs/person-desktop.png"
  cp "$out/person-360-light.png" "$root/docs/person-phone.png"
  echo "screenshots.sh: docs/modern-desktop.png, docs/modern-phone.png, docs/person-desktop.png" \
    "and docs/person-phone.png"
fi
