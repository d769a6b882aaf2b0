#!/usr/bin/env bash
# The speed of the search's folding and sounds-alike codes per word, in the
# program (bench/fold_bench.cpp, built at -O2 with the modules it measures)
# and in the page script under node (assets/search-fold.js and
# assets/search-soundex.js), on distinct made-up names.
#   bench/fold_bench.sh [WORDS]      (default 200000 of each kind)
# Needs a C++ compiler, pkg-config and ICU's development files; node for the
# page script's figures (without it those lines say so).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
words=${1:-200000}
work=$(mktemp -d "${TMPDIR:-/tmp}/kinloom-fold-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"${CXX:-c++}" -std=c++20 -O2 -DNDEBUG -I"$root/src" -o "$work/fold_bench" "$here/fold_bench.cpp" \
  "$root/src/search/folding.cpp" "$root/src/search/soundex.cpp" "$root/src/text/unicode.cpp" \
  "$root/src/text/utf8.cpp" $(pkg-config --cflags --libs icu-uc icu-i18n)
echo "program:"
"$work/fold_bench" "$words"
if ! command -v node >/dev/null; then
  echo "page script: node is not installed; not measured"
  exit 0
fi
echo "page script:"
node - "$root/assets" "$words" <<'JS'
const [dir, count] = process.argv.slice(2);
const fold = require(dir + "/search-fold.js");
const soundex = require(dir + "/search-soundex.js");
function words(syllables, n, seed) {
  let s = seed;
  const next = () => (s = (s * 1103515245 + 12345) % 2147483648);
  const out = [];
  for (let k = 0; k < n; k++) {
    let w = "";
    const parts = 2 + (next() % 3);
    for (let p = 0; p < parts; p++) w += syllables[next() % syllables.length];
    out.push(w);
  }
  return out;
}
function time(what, list, f) {
  let sink = 0;
  const start = process.hrtime.bigint();
  for (const w of list) sink += f(w);
  const ns = Number(process.hrtime.bigint() - start) / list.length;
  console.log(what.padEnd(34) + " " + ns.toFixed(0).padStart(8) + " ns/word  (" + (sink % 10) + ")");
}
const n = Number(count);
const ascii = words(["mey", "er", "sch", "warz", "ko", "wal", "ski", "ber", "nard", "lou", "is",
  "ca", "pet", "mos", "witz", "jo", "hann", "pe", "ters", "mc", "don", "ald", "smith", "son"], n, 1);
const other = words(["Mü", "ller", "Łu", "ka", "sz", "Ελέ", "νη", "Νί", "κος", "Ёл", "кин", "Йо",
  "сиф", "محمد", "أحمد", "שָׁלוֹם", "राम", "सी", "ता", "李", "渊", "김", "민준", "Nguyễn", "Thị"], n, 2);
time("forms, ASCII", ascii, (w) => fold.forms(w).length);
time("forms, other scripts", other, (w) => fold.forms(w).length);
time("soundex, ASCII", ascii, (w) => soundex(w).length);
JS
