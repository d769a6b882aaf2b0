#!/usr/bin/env bash
# Modern pages of real files in headless Chromium:
#   tests/scripts/pages.sh axe [path/to/kinloom]
#     axe-core on the main page, the surname list, an index page, a data
#     page, the largest person page and a source page of two real files
#     (defaults, and everything on), light and dark: 0 violations.
#   tests/scripts/pages.sh width [path/to/kinloom]
#     every page of two real files' sites (of the person and source pages a
#     sample) at 360 CSS px: none wider than the viewport, body text at least
#     16 px.
# Exits 77 (skipped) when Chromium, node or the npm tools are missing, or the
# shared files are absent, but fails when CI=true.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
mode="${1:-}"
kinloom="$(realpath "${2:-$root/build/ci/kinloom}")"
source "$root/tests/scripts/modern_sites.sh"
case "$mode" in axe | width) ;; *) echo "usage: pages.sh axe|width [kinloom]" >&2; exit 2 ;; esac

browser="${CHROMIUM:-}"
case "$browser" in *NOTFOUND | "") browser="$(command -v chromium || command -v chromium-browser || true)" ;; esac
[ -n "$browser" ] || missing "pages.sh $mode" "chromium is not installed (apt-get install chromium)"
node_tools_ready "pages.sh $mode"
[ -x "$kinloom" ] || { echo "pages.sh: no program at $kinloom; build it first" >&2; exit 1; }

# Two real files: PAF's UTF-8 sample and a French royal tree with long
# titles and accented places.
files=(5.5.1_sample_1.ged bourbon.ged)
for f in "${files[@]}"; do
  [ -f "$shared/$f" ] || missing "pages.sh $mode" "no shared GEDCOM file $shared/$f"
done

work="$(mktemp -d "${TMPDIR:-/tmp}/kinloom-pages-XXXXXX")"
trap 'rm -rf "$work"' EXIT

pages=()
for f in "${files[@]}"; do
  for profile in defaults all; do
    site="$work/$profile/${f%.*}"
    mkdir -p "$work/$profile"
    make_site "$site" "$shared/$f" "$profile" || { echo "pages.sh: FAILED: no site of $f" >&2; exit 1; }
    main="$site/index.htm"
    [ "$profile" = all ] && main="$site/start.htm"
    # The largest person page holds the most sections.
    largest="$(find "$site/people" -name '*.htm' -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)"
    source_page="$(find "$site" -path '*/sources/*' -name '*.htm' | LC_ALL=C sort | head -1)"
    if [ "$mode" = axe ]; then
      index="$(find "$site" -name 'idx[a-z].htm' | LC_ALL=C sort | head -1)"
      pages+=("$main" "$site/surname.htm" "$index" "$site/dat0.htm" "$largest")
      [ -z "$source_page" ] || pages+=("$source_page")
    elif [ "$profile" = defaults ]; then
      # Every page but the people's and the sources', of which a sample.
      mapfile -t -O "${#pages[@]}" pages < <(
        find "$site" -name '*.htm' -not -path '*/people/*' -not -path '*/sources/*' | LC_ALL=C sort
        find "$site/people" -name '*.htm' | LC_ALL=C sort | awk 'NR % 10 == 1'
        find "$site" -path '*/sources/*' -name '*.htm' | LC_ALL=C sort | head -5
        echo "$largest")
    fi
  done
done

CHROMIUM="$browser" NODE_PATH="$node_tools/node_modules" \
  timeout 600 node "$root/tests/scripts/pages.js" "$mode" "${pages[@]}"
