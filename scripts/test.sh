#!/usr/bin/env bash
# Builds KINLOOM with warnings as errors and runs every test.
#   scripts/test.sh          the test suite
#   scripts/test.sh --asan   the same suite in an AddressSanitizer + UBSan build
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset=ci
[ "${1:-}" = "--asan" ] && preset=asan
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
