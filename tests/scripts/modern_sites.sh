# Sourced by the checks of the modern pages (validate.sh, pages.sh and
# scripts/screenshots.sh): the shared real files, the profiles their sites
# are made in, and how a missing tool skips a check (77) but fails in CI.
# Expects root (the project) and kinloom (the program) to be set.

shared="${KINLOOM_SHARED_GEDCOM:-$root/../shared/gedcom}"
node_tools="${NODE_TOOLS:-$root/build/npm-tools}"

# missing NAME WHAT: the check cannot run without WHAT.
missing() {
  if [ "${CI:-}" = "true" ]; then
    echo "$1: FAILED: $2" >&2
    exit 1
  fi
  echo "$1: skipped: $2"
  exit 77
}

# The profiles of the checks: the defaults; everything on but --noindex
# (with --private and --base-url); one family group per page.
profiles=(defaults all per-page-1)
profile_args() {
  case "$1" in
    defaults) ;;
    all)
      printf '%s\n' --gendex --gender --index-dates --private --colors FFFFFF,1B1B1B,0B57A4,6B2F94 \
        --background paper.jpg --main-page start --owner "Ann Owner" --address "1 Main Street" \
        --address "Zürich" --phone "+41 44 000 00 00" --email owner@example.org \
        --homepage https://example.org/ --base-url https://example.org/tree/ --lang en-GB
      ;;
    per-page-1) printf '%s\n' --per-page 1 ;;
    lang-*) printf '%s\n' --gender --index-dates --lang "${1#lang-}" ;;
  esac
}

# One site in each language of the catalogs (profile lang-TAG), of a real
# file whose dates and places fill every kind of page.
languages=(de fr nl es it pl pt)
language_file=bourbon.ged

# make_site DIR GEDCOM PROFILE: the modern site of GEDCOM in DIR; false
# when the file makes no site (the run refuses it).
make_site() {
  local args=()
  mapfile -t args < <(profile_args "$3")
  "$kinloom" -q -o "$1" "${args[@]}" "$2" > /dev/null 2>> "$(dirname "$1")/runs.log"
}

# The shared files, by name.
shared_files() {
  [ -d "$shared" ] || return 0
  find "$shared" -maxdepth 1 -type f \( -name '*.ged' -o -name '*.GED' \) -printf '%f\n' | LC_ALL=C sort
}

# node_tools_ready NAME: the npm packages installed, or the check is skipped.
node_tools_ready() {
  command -v node > /dev/null || missing "$1" "node is not installed (apt-get install nodejs)"
  "$root/tests/scripts/npm-tools.sh" "$node_tools" || missing "$1" "the npm test tools could not be installed"
}
