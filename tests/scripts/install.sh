#!/usr/bin/env bash
# cmake --install into a fresh prefix gives a kinloom that runs and the man
# page where man finds it.
#   tests/scripts/install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
cmake="${CMAKE_COMMAND:-cmake}"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/kinloom-install-XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install.sh: FAILED: $*" >&2; exit 1; }
[ -x "$prefix/bin/kinloom" ] || fail "no bin/kinloom under the prefix"
[ -f "$prefix/share/man/man1/kinloom.1" ] || fail "no share/man/man1/kinloom.1 under the prefix"
cmp -s "$prefix/share/man/man1/kinloom.1" "$source/docs/kinloom.1" ||
  fail "the installed man page is not docs/kinloom.1"

version="$("$prefix/bin/kinloom" --version)" || fail "bin/kinloom --version did not exit 0"
[ "${version%%$'\n'*}" = "kinloom 0.22" ] || fail "bin/kinloom --version says: $version"

# The installed program makes a site, away from the build tree.
work="$prefix/work"
mkdir "$work"
printf '0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n' >"$work/in.ged"
printf 'y\nin.ged\n\n\n\n\n\n\n\n\nInstalled\n\n\n\n\n\ny\n' >"$work/answers.txt"
(cd "$work" && "$prefix/bin/kinloom" <answers.txt >console.txt) ||
  fail "the installed kinloom's dialogue run failed: $(cat "$work/console.txt")"
[ -f "$work/html/index.htm" ] || fail "the installed kinloom wrote no html/index.htm"

if command -v man >/dev/null; then
  MANPATH="$prefix/share/man" MANWIDTH=80 man kinloom 2>/dev/null | grep -q "^SYNOPSIS" ||
    fail "man finds no page kinloom under $prefix/share/man"
fi
echo "install.sh: $prefix holds a working bin/kinloom and share/man/man1/kinloom.1"
