#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 in build/fuzz and runs each for the
# given number of seconds (default 60). Fails on the first finding; libFuzzer
# then leaves the input as crash-*, leak-*, timeout-* or oom-* in build/fuzz.
#   scripts/fuzz.sh           60 seconds per target
#   scripts/fuzz.sh 3600      an hour per target
# The corpora in build/fuzz/corpus-* are kept, so later runs go on from them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="$(pwd)/build/fuzz"
command -v clang++-14 >/dev/null && ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || scripts/deps.sh --all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKINLOOM_TESTS=OFF -DKINLOOM_FUZZ=ON -DKINLOOM_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_tokenizer fuzz_pipeline fuzz_decoder fuzz_dates \
  fuzz_media fuzz_records fuzz_person_pages

# Seeds: the test fixtures, the demo file and the shared real files, copied at
# run time (the shared files are never part of the repository).
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
# Fixtures share names (every golden run has its input.ged), so each copy is
# named after its path.
find tests/data -type f \( -name '*.ged' -o -name '*.GED' \) -print0 |
  while IFS= read -r -d '' f; do cp "$f" "$seeds/$(echo "$f" | tr '/' '_')"; done
cp demo/sample.ged "$seeds/"
if [ -d ../shared/gedcom ]; then
  cp ../shared/gedcom/*.ged ../shared/gedcom/*.GED "$seeds/" 2>/dev/null || true
fi

# The dates' seeds are the DATE values of those files, one a file.
date_seeds="$build/seeds-dates"
rm -rf "$date_seeds"
mkdir -p "$date_seeds"
{ cat "$seeds"/* | tr '\r' '\n' | grep -aoE ' DATE .*' || true; } | cut -c7- | sort -u |
  awk 'NR <= 5000' | split -l 1 -a 4 - "$date_seeds/date-"

for target in fuzz_tokenizer fuzz_pipeline fuzz_decoder fuzz_dates fuzz_media fuzz_records fuzz_person_pages; do
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  # Longer seeds are cut to this length. Every form of line fits in 4 KiB.
  # The pipeline writes a whole site per input, and a data page grows with a
  # person's spouse families times their children: at 16 KiB the worst run
  # stays within seconds.
  max_len=4096
  [ "$target" = fuzz_pipeline ] && max_len=16384
  echo "== $target: $seconds s"
  # Paths are absolute: the pipeline works in a directory of its own.
  target_seeds="$seeds"
  [ "$target" = fuzz_dates ] && target_seeds="$date_seeds"
  ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/$target" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=4096 \
    -dict="$PWD/fuzz/gedcom.dict" -artifact_prefix="$build/" -print_final_stats=1 "$corpus" "$target_seeds"
done
echo "fuzzing found nothing"
