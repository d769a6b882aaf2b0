#!/usr/bin/env bash
# Builds KINLOOM and converts the bundled sample GEDCOM twice: the classic
# site in demo/html/, answering the dialogue from demo/answers.txt, and the
# modern site (with its name search) in demo/site/, from the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
cd demo
../build/release/kinloom < answers.txt
echo
../build/release/kinloom -t "A sample family" --private -o site sample.ged
echo
echo "Open $(pwd)/html/index.htm (the dialogue's classic site) or"
echo "$(pwd)/site/index.htm (the batch mode's modern site) in a web browser."
