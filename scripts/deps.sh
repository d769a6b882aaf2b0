#!/usr/bin/env bash
# Installs what building and testing KINLOOM needs, when it is missing.
# Debian/Ubuntu only; needs root or sudo the first time.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libcli11-dev libicu-dev pkg-config gettext libzip-dev nettle-dev libvips-dev clang-format-14)
if [ "${1:-}" = "--all" ]; then
  # The browser test, the link checker, the man page check, the fuzzers and
  # the memory checks.
  packages+=(clang-14 libclang-rt-14-dev chromium fonts-liberation linkchecker groff man-db valgrind python3 time)
  # The checks of the modern pages: Java for the Nu HTML Checker, npm for it,
  # axe-core and puppeteer-core (tests/scripts/npm-tools.sh installs those).
  packages+=(default-jre-headless)
  command -v npm > /dev/null || packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
