#!/usr/bin/env bash
# Builds KINLOOM (dev preset) and converts one real GEDCOM file under valgrind
# with the default settings and a title: any memory error, any leak, or a run
# that does not complete fails the script.
#   scripts/valgrind.sh [file.ged]    default ../shared/gedcom/royal92.ged
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
command -v valgrind >/dev/null || scripts/deps.sh --all
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target kinloom
binary="$(pwd)/build/dev/kinloom"

ged="${1:-../shared/gedcom/royal92.ged}"
if [ ! -f "$ged" ]; then
  echo "valgrind.sh: $ged not found; using demo/sample.ged"
  ged=demo/sample.ged
fi
ged="$(cd "$(dirname "$ged")" && pwd)/$(basename "$ged")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'y\n%s\n\n\n\n\n\n\n\n\nValgrind run\n\n\n\n\n\ny\n' "$ged" > answers.txt
status=0
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
  --show-leak-kinds=definite,indirect,possible --track-origins=yes -q \
  "$binary" < answers.txt > console.txt || status=$?
tail -n 4 console.txt
if [ "$status" -ne 0 ] || ! tail -n 1 console.txt | grep -qx 'Thank you for using KINLOOM!'; then
  echo "valgrind.sh: FAILED (status $status) on $ged"
  exit 1
fi
echo "valgrind.sh: no memory errors or leaks in a completed run of $(basename "$ged") ($(ls html | wc -l) files)"
