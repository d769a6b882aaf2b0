#!/usr/bin/env bash
# The Nu HTML Checker on the modern sites of every shared real file that
# makes a site, in three profiles (the defaults; everything on but --noindex,
# with --private and --base-url; one family group per page): every page (of
# the person and source pages a sample) and kinloom.css must pass with no
# error and no warning (informational notes included, --Werror).
#   tests/scripts/validate.sh [path/to/kinloom]    (default build/ci/kinloom)
# Exits 77 (skipped) when Java, npm or the checker is missing, but fails
# when CI=true.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
kinloom="$(realpath "${1:-$root/build/ci/kinloom}")"
source "$root/tests/scripts/modern_sites.sh"

command -v java > /dev/null || missing validate.sh "Java is not installed (apt-get install default-jre-headless)"
node_tools_ready validate.sh
vnu="$node_tools/node_modules/vnu-jar/build/dist/vnu.jar"
[ -f "$vnu" ] || missing validate.sh "no vnu.jar at $vnu"
[ -x "$kinloom" ] || { echo "validate.sh: no program at $kinloom; build it first" >&2; exit 1; }
[ -n "$(shared_files)" ] || missing validate.sh "no shared GEDCOM files at $shared"

work="$(mktemp -d "${TMPDIR:-/tmp}/kinloom-validate-XXXXXX")"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

sites=0
for profile in "${profiles[@]}"; do
  mkdir -p "$work/$profile"
  while read -r name; do
    make_site "$work/$profile/${name%.*}" "$shared/$name" "$profile" && sites=$((sites + 1)) || true
  done < <(shared_files)
done
pages="$(find "$work" -name '*.htm' | wc -l)"
sheets="$(find "$work" -name '*.css' | wc -l)"
[ "$sites" -gt 0 ] || { echo "validate.sh: FAILED: no file made a site" >&2; tail -5 "$work"/*/runs.log >&2; exit 1; }

# The pages and stylesheets, the sitemaps and gendex.txt left out. The
# checker's guess of a page's language is left out too: a page of names reads
# as Welsh or German to it, whatever --lang says.
# Of the person and source pages a sample: every 20th person page and every
# 5th source page in name order, and the 20 largest person pages, which hold
# the most sections.
{
  find "$work" -type f \( -name '*.htm' -o -name '*.css' \) -not -path '*/people/*' \
    -not -path '*/sources/*' -print
  find "$work" -type f -path '*/people/*' -name '*.htm' | LC_ALL=C sort | awk 'NR % 20 == 1'
  find "$work" -type f -path '*/sources/*' -name '*.htm' | LC_ALL=C sort | awk 'NR % 5 == 1'
  find "$work" -type f -path '*/people/*' -name '*.htm' -printf '%s %p\n' | sort -n | tail -20 |
    cut -d' ' -f2-
} | LC_ALL=C sort -u | tr '\n' '\0' > "$work/files"
pages="$(tr -cd '\0' < "$work/files" | wc -c)"
if xargs -0 java -Xss8m -jar "$vnu" --Werror --also-check-css --no-langdetect --format gnu \
  < "$work/files" > "$work/vnu.out" 2>&1; then
  echo "validate.sh: $sites sites in ${#profiles[@]} profiles, $pages pages and $sheets stylesheets: 0 errors, 0 warnings"
  exit 0
fi
errors="$(grep -c ': error: ' "$work/vnu.out" || true)"
warnings="$(grep -c -E ': (info )?warning: ' "$work/vnu.out" || true)"
echo "validate.sh: FAILED: $sites sites, $pages pages: $errors errors, $warnings warnings; the first:" >&2
sed "s#$work/##" "$work/vnu.out" | head -40 >&2
exit 1
