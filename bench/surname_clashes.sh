#!/usr/bin/env bash
# Times runs on files of N distinct Greek surnames, whose identifiers all
# clash (each letter outside ASCII becomes "_"), to show that resolving the
# clashes grows linearly: 40,000 surnames should take at most twice 20,000.
#   bench/surname_clashes.sh [N ...]     default 10000 20000 40000
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 20000 40000)
cmake --preset release >/dev/null && cmake --build --preset release -j "${BENCH_JOBS:-4}" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for n in "${sizes[@]}"; do
  python3 - "$n" "$work/greek-$n.ged" <<'PY'
import random, sys
n, path = int(sys.argv[1]), sys.argv[2]
random.seed(1)
letters = [chr(c) for c in range(0x3B1, 0x3CA) if c != 0x3C2]
seen, lines = set(), ["0 HEAD", "1 CHAR UTF-8"]
while len(seen) < n:
    s = "".join(random.choice(letters) for _ in range(7)).capitalize()
    if s not in seen:
        seen.add(s)
        lines += [f"0 @I{len(seen)}@ INDI", f"1 NAME Νίκος /{s}/"]
lines.append("0 TRLR")
open(path, "w", encoding="utf-8").write("\n".join(lines) + "\n")
PY
  start=$(date +%s.%N)
  build/release/kinloom -q --no-search -o "$work/site-$n" "$work/greek-$n.ged" >/dev/null
  end=$(date +%s.%N)
  printf '%6d distinct Greek surnames: %.2f s\n' "$n" "$(echo "$end - $start" | bc)"
done
