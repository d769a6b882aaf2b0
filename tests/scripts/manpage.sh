#!/usr/bin/env bash
# The man page renders with groff's man macros without a single warning
# (-ww turns every warning category on), and man -l shows its sections.
#   tests/scripts/manpage.sh [path/to/kinloom.1]    (default docs/kinloom.1)
# Exits 77 (skipped) when groff is missing, but fails when CI=true.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
page="${1:-$root/docs/kinloom.1}"

if ! command -v groff >/dev/null; then
  if [ "${CI:-}" = "true" ]; then
    echo "manpage.sh: FAILED: groff is not installed (apt-get install groff man-db)" >&2
    exit 1
  fi
  echo "manpage.sh: skipped: groff is not installed (apt-get install groff man-db)"
  exit 77
fi

warnings="$(groff -ww -z -man -Tutf8 "$page" 2>&1)" || { echo "$warnings" >&2; exit 1; }
if [ -n "$warnings" ]; then
  echo "manpage.sh: groff warns about $page:" >&2
  echo "$warnings" >&2
  exit 1
fi

if command -v man >/dev/null; then
  text="$(MANWIDTH=80 man -l "$page" 2>&1)"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "THE DIALOGUE" FILES \
                 "THE OUTPUT DIRECTORY" "CHARACTER SETS" ENVIRONMENT "EXIT STATUS"; do
    if ! grep -qx "$section" <<<"$text"; then
      echo "manpage.sh: man -l $page shows no section $section" >&2
      exit 1
    fi
  done
fi
echo "manpage.sh: $page renders without warnings"
