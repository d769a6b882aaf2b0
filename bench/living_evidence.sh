#!/usr/bin/env bash
# Builds bench/living_evidence.cpp with the living decision, optimised, and
# times it on 100,000 and 1,000,000 people in three family shapes: in file
# order, scattered at random, and one family holding everyone.
#
#   bench/living_evidence.sh [N ...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
mkdir -p "$here/data"
exe=$here/data/living_evidence
"${CXX:-c++}" -std=c++20 -O2 -DNDEBUG -I"$root/src" -o "$exe" "$here/living_evidence.cpp" \
  "$root/src/process/living_evidence.cpp" "$root/src/utils/strings.cpp" "$root/src/utils/fatal.cpp"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
for n in "${sizes[@]}"; do
  for shape in ordered random one-family; do
    "$exe" "$n" "$shape" 3
  done
done
