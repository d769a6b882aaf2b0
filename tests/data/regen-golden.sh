#!/usr/bin/env bash
# Rewrites the expected files of the golden runs (tests/data/runs/*) from what
# the program writes now, then shows what changed. Use it on purpose, after a
# change that is meant to alter the pages or the console, and read every
# changed file against the rules of the pages before committing it.
#   tests/data/regen-golden.sh                          every golden run
#   tests/data/regen-golden.sh --gtest_filter='*traced*'  only some of them
# Runs whose shared GEDCOM file is absent are skipped and keep their files.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${CI:-}" = "true" ]; then
  echo "regen-golden.sh: expected files are never rewritten in CI" >&2
  exit 1
fi
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)" >/dev/null
KINLOOM_UPDATE_GOLDEN=1 ./build/ci/kinloom_tests --gtest_filter='*GoldenRun*' "$@" |
  grep -E '^(expected files rewritten|shared GEDCOM file not found)|FAILED' || true
echo
git status --short -- tests/data/runs
git diff --stat -- tests/data/runs
