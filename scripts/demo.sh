#!/usr/bin/env bash
# Builds KINLOOM and converts the bundled sample GEDCOM into a site in
# demo/html/, answering the dialogue from demo/answers.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
cd demo
../build/release/kinloom < answers.txt
echo
echo "Open $(pwd)/html/index.htm in a web browser to see the site."
