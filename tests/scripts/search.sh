#!/usr/bin/env bash
# The name search of modern sites in headless Chromium (tests/scripts/search.js):
# the fixtures of tests/search/ (accented and other-script names; titles,
# suffixes, places, years, sounds alike and the field; hostile names), real
# shared files (every index entry finds itself), a generated file (one
# letter, 100 shown of more) and the messages of a Polish site; each from
# file:// and from a local web server.
#   tests/scripts/search.sh [path/to/kinloom]   (default build/ci/kinloom)
# Exits 77 (skipped) when Chromium, node or the test packages are missing
# (tests/scripts/npm-tools.sh installs them into build/npm-tools, or where
# NODE_TOOLS says), but fails when CI=true.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
kinloom="$(realpath "${1:-$root/build/ci/kinloom}")"
shared="${KINLOOM_SHARED_GEDCOM:-$root/../shared/gedcom}"

skip() {
  if [ "${CI:-}" = "true" ]; then echo "search.sh: FAILED: $1" >&2; exit 1; fi
  echo "search.sh: skipped: $1"
  exit 77
}
browser="${CHROMIUM:-}"
case "$browser" in *NOTFOUND | "") browser="$(command -v chromium || command -v chromium-browser || true)" ;; esac
[ -n "$browser" ] || skip "chromium is not installed (apt-get install chromium)"
command -v node >/dev/null || skip "node is not installed (apt-get install nodejs npm)"
node_tools="${NODE_TOOLS:-$root/build/npm-tools}"
[ -d "$node_tools/node_modules/puppeteer-core" ] ||
  skip "the test packages are missing (tests/scripts/npm-tools.sh $node_tools)"
export NODE_PATH="$node_tools/node_modules"
[ -x "$kinloom" ] || { echo "search.sh: no program at $kinloom; build it first" >&2; exit 1; }
export CHROMIUM="$browser"

work="$(mktemp -d "${TMPDIR:-/tmp}/kinloom-search-XXXXXX")"
trap 'rm -rf "$work"' EXIT
site() {  # name gedcom [options]
  local name=$1 ged=$2
  shift 2
  if ! (cd "$work" && "$kinloom" -q "$@" -o "$work/$name" "$ged") >"$work/$name.log" 2>&1; then
    echo "search.sh: kinloom failed on $ged:" >&2
    tail -5 "$work/$name.log" >&2
    exit 1
  fi
  [ -f "$work/$name/search.htm" ] || skip "the batch mode does not take -o yet"
}

failed=0
check() { node "$root/tests/scripts/search.js" "$@" || failed=1; }
site names "$root/tests/search/names.ged"
check names "$work/names"
site visitors "$root/tests/search/visitors.ged" --living show
check visitors "$work/visitors"
site hostile "$root/tests/search/hostile.ged"
check hostile "$work/hostile"
for f in bourbon.ged Musterstammbaum.ged; do
  if [ -r "$shared/$f" ]; then
    site "$f" "$shared/$f"
    check every "$work/$f"
  else
    echo "search.sh: $shared/$f is missing; its checks are left out"
  fi
done
python3 "$root/bench/gen_gedcom.py" --people 3000 --seed 5 --out "$work/generated.ged" >/dev/null
site generated "$work/generated.ged"
check many "$work/generated"
check every "$work/generated"
site names-pl "$root/tests/search/names.ged" --lang pl
check polish "$work/names-pl"
site generated-pl "$work/generated.ged" --lang pl
check polish-many "$work/generated-pl"
exit $failed
