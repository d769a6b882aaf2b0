#!/usr/bin/env bash
# Checks every link of generated sites with Debian's linkchecker, starting at
# each main page, anchors included (its AnchorCheck plugin), and fails on any
# broken link or missing anchor. The sites: the demo sample, every golden
# run of tests/data/runs that brings its own input.ged, and the batch mode's
# sites of every shared real file that makes one, in both page forms.
#   tests/scripts/linkcheck.sh [path/to/kinloom]    (default build/ci/kinloom)
# Exits 77 (skipped) when linkchecker is missing, but fails when CI=true.
#
# linkchecker 10.2 trips over two kinds of fragment that the pages write:
# one holding an apostrophe ("o'neill") ends in an internal error, and one
# holding an entity for an accented letter ("m&uuml;ller") is percent-encoded
# as UTF-8 but decoded in the page's ASCII, so a present anchor is reported
# missing. Only the syntax of those links is checked here; the site link test
# of the suite (tests/e2e/links_test.cpp) checks them as written.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
kinloom="$(realpath "${1:-$root/build/ci/kinloom}")"

checker="${LINKCHECKER:-}"
case "$checker" in *NOTFOUND | "") checker="$(command -v linkchecker || true)" ;; esac
if [ -z "$checker" ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "linkcheck.sh: FAILED: linkchecker is not installed (apt-get install linkchecker)" >&2
    exit 1
  fi
  echo "linkcheck.sh: skipped: linkchecker is not installed"
  exit 77
fi
[ -x "$kinloom" ] || { echo "linkcheck.sh: no program at $kinloom; build it first" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/kinloom-linkcheck-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Run as root, linkchecker drops to the user nobody, who must read the sites.
chmod 755 "$work"
printf '[AnchorCheck]\n' > "$work/linkcheckerrc"
chmod 644 "$work/linkcheckerrc"

# build_site NAME GEDCOM ANSWERS: runs the program in $work/NAME; "@GEDCOM@"
# in the answers stands for the input's path.
build_site() {
  local dir="$work/$1"
  mkdir -p "$dir"
  cp "$2" "$dir/input.ged"
  sed "s#@GEDCOM@#input.ged#; s#^sample\.ged\$#input.ged#" "$3" > "$dir/answers.txt"
  (cd "$dir" && "$kinloom" < answers.txt > console.txt) || {
    echo "linkcheck.sh: $1: the run failed:" >&2
    tail -5 "$dir/console.txt" >&2
    return 1
  }
}

sites=(demo)
build_site demo "$root/demo/sample.ged" "$root/demo/answers.txt"
for run in "$root"/tests/data/runs/*/; do
  name="$(basename "$run")"
  [ -f "$run/input.ged" ] && [ -f "$run/html/surname.htm" ] || continue
  build_site "$name" "$run/input.ged" "$run/answers.txt"
  sites+=("$name")
done

failed=0
# Batch sites: their identifiers are plain ASCII, so every link is checked.
# linkchecker reads a page again for every anchor it checks, so the sites
# are made with one family group per page, which keeps each page small; the
# files over 200 kB, whose sites would take it many minutes, are left to the
# suite's own link test, which checks every link of every shared file's
# site; and they are checked eight at a time. KINLOOM_LINKCHECK_BATCH=0 leaves them out
# (the sanitizer build makes the same pages).
shared="$root/../shared/gedcom"
if [ -d "$shared" ] && [ "${KINLOOM_LINKCHECK_BATCH:-1}" != 0 ]; then
  export checker work
  check_batch() {  # FILE THEME
    local name dir
    name="batch-$2-$(basename "$1")"
    dir="$work/$name"
    mkdir -p "$dir"
    "$kinloom" -q --theme "$2" -n 1 -o "$dir/site" "$1" > /dev/null 2> "$dir/err.txt" || {
      grep -q "no individual records" "$dir/err.txt" && return 0
      echo "linkcheck.sh: $name: the run failed:" >&2; tail -3 "$dir/err.txt" >&2; return 1
    }
    chmod -R a+rX "$dir"
    if "$checker" -f "$work/linkcheckerrc" --no-status --no-robots "$dir/site/index.htm" \
      > "$dir/linkcheck.out" 2>&1; then
      echo "linkcheck.sh: $name: $(grep -E 'links in .* URLs checked' "$dir/linkcheck.out")"
    else
      echo "linkcheck.sh: $name: FAILED" >&2
      grep -v -E 'Running as root user|Checking intern URLs only' "$dir/linkcheck.out" >&2 || true
      return 1
    fi
  }
  export -f check_batch
  export kinloom
  for theme in classic modern; do
    for f in "$shared"/*.ged "$shared"/*.GED; do
      if [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 200000 ]; then printf '%s\0%s\0' "$f" "$theme"; fi
    done
  done | xargs -0 -n 2 -P 8 bash -c 'check_batch "$0" "$1"' || failed=1
fi

for name in "${sites[@]}"; do
  dir="$work/$name"
  chmod -R a+rX "$dir"
  main="$(ls "$dir/html" | grep -v -E '^(idx.*|dat[0-9]+|surname)\.htm$|\.txt$' | head -1)"
  # A background image is the user's to place beside the pages.
  image="$(grep -a -o -m 1 'background="[^"]*"' "$dir/html/$main" | sed 's/^background="//; s/"$//' || true)"
  [ -n "$image" ] && : > "$dir/html/$image"
  if "$checker" -f "$work/linkcheckerrc" --no-status --no-robots \
    --ignore-url="#[^#]*('|%[89A-Fa-f][0-9A-Fa-f])" "$dir/html/$main" > "$dir/linkcheck.out" 2>&1; then
    echo "linkcheck.sh: $name ($main): $(grep -E 'links in .* URLs checked' "$dir/linkcheck.out")"
  else
    echo "linkcheck.sh: $name ($main): FAILED" >&2
    grep -v -E 'Running as root user|Checking intern URLs only' "$dir/linkcheck.out" >&2 || true
    failed=1
  fi
done
exit "$failed"
