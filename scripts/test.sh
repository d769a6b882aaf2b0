#!/usr/bin/env bash
# Builds KINLOOM with warnings as errors and runs every test.
#   scripts/test.sh          the test suite
#   scripts/test.sh --asan   the same suite in an AddressSanitizer + UBSan build
# After the run it lists every skipped test with its reason, which CTest
# itself keeps in its log only.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset=ci
[ "${1:-}" = "--asan" ] && preset=asan

# The tree is laid out as .clang-format says; a file that is not fails the run
# before anything is built.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
status=0
ctest --preset "$preset" || status=$?

# A skipped GoogleTest test prints "file:line: Skipped" and its message up to
# its "[  SKIPPED ]" line; a skipped script says "name.sh: skipped: why".
log="build/$preset/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
  awk '
    /^[0-9]+\/[0-9]+ Test: / {
      name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); sub(/  # GetParam\(\) = .*/, "", name)
      reason = ""; in_skip = 0; next
    }
    /^[^ ]*:[0-9]+: Skipped$/ { in_skip = 1; next }
    in_skip && /^\[  SKIPPED \]/ { in_skip = 0; skipped[++n] = name ": " reason; next }
    in_skip { reason = reason (reason == "" ? "" : " / ") $0; next }
    /^[A-Za-z0-9_.-]+\.sh: skipped: / { r = $0; sub(/^[^:]*: skipped: /, "", r); skipped[++n] = name ": " r }
    END {
      if (n == 0) exit
      printf "\n%d skipped test%s, and why:\n", n, n == 1 ? "" : "s"
      for (i = 1; i <= n; i++) print "  " skipped[i]
    }' "$log"
fi
exit "$status"
