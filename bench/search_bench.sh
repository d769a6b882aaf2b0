#!/usr/bin/env bash
# The name search's figures on one GEDCOM file: the modern run's wall time
# with the search and with --no-search (medians of RUNS runs each, the runs
# alternating), the index's bytes per person and its largest file, and the
# query times in headless Chromium (bench/search_bench.js).
#
#   bench/search_bench.sh [--runs N] KINLOOM GEDCOM
#
# Needs node, chromium and the test packages (tests/scripts/npm-tools.sh puts
# them in build/npm-tools)
# for the query times; without them those lines say so.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runs=3
if [ "${1:-}" = "--runs" ]; then runs=${2:?}; shift 2; fi
kinloom=$(realpath "${1:?usage: bench/search_bench.sh [--runs N] KINLOOM GEDCOM}")
ged=$(realpath "${2:?usage: bench/search_bench.sh [--runs N] KINLOOM GEDCOM}")
work=$(mktemp -d "${TMPDIR:-/tmp}/kinloom-search-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

wall() {  # prints the seconds one run takes
  local start end
  start=$(date +%s.%N)
  "$kinloom" -q "$@" >"$work/log" 2>&1 || { tail -5 "$work/log" >&2; echo "search_bench: kinloom failed" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
with=() without=()
for ((r = 1; r <= runs; r++)); do
  rm -rf "$work/site" "$work/plain"
  with+=("$(wall -o "$work/site" "$ged")")
  without+=("$(wall --no-search -o "$work/plain" "$ged")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
t_with=$(median "${with[@]}")
t_without=$(median "${without[@]}")
people=$(sed -n 's/.*"n":\([0-9]*\).*/\1/p' "$work/site/search-index.js")
bytes=$(find "$work/site" -name 'search-*.js' -printf '%s\n' | awk '{s += $1} END {print s + 0}')
largest=$(find "$work/site" -name 'search-*.js' -printf '%s %f\n' | sort -n | tail -1)
files=$(find "$work/site" -name 'search-*.js' | wc -l)
printf 'search: modern run with search / --no-search (s)  %s / %s = %.3fx\n' "$t_with" "$t_without" \
  "$(echo "$t_with / $t_without" | bc -l)"
printf 'search: index files / bytes / bytes per person       %s / %s / %.1f (%s people)\n' "$files" \
  "$bytes" "$(echo "$bytes / $people" | bc -l)" "$people"
printf 'search: largest index file                          %s bytes (%s)\n' ${largest}
node_tools="${NODE_TOOLS:-$here/../build/npm-tools}"
if command -v node >/dev/null && [ -d "$node_tools/node_modules/puppeteer-core" ]; then
  NODE_PATH="$node_tools/node_modules" node "$here/search_bench.js" "$work/site" | sed 's/^/search: query /'
else
  echo "search: query times not measured (needs node and tests/scripts/npm-tools.sh)"
fi
