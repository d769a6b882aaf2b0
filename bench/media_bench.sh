#!/usr/bin/env bash
# The media steps' figures (bench/media_bench.cpp): finding, copying and
# thumbnails of photographs, in the Release build.
#
#   bench/media_bench.sh [--images N] [--width W] [--height H] [--files F] [--gps]
#
# Defaults: 100 photographs of 4000 × 3000 among 100,000 files. The images
# are made once into bench/data/media/ (git-ignored) and reused.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
log=$root/build/bench-media.log
mkdir -p "$root/build" "$here/data/media"
if ! (cd "$root" && cmake --preset release && cmake --build --preset release --target kinloom_media_bench -j6) \
    >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "bench/media_bench.sh: the Release build failed (full log: $log)" >&2
  exit 1
fi
exec "$root/build/release/kinloom_media_bench" "$@" "$here/data/media"
