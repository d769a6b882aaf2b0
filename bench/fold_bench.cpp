// The speed of the search's word folding and sounds-alike codes, per word:
// FoldedForms, DaitchMokotoff and SoundexCodes (with its transliteration) on
// distinct made-up names, ASCII and of other scripts apart, as the index
// meets each distinct name part once.
//   fold_bench [WORDS]      (default 200000 of each kind)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "search/folding.h"
#include "search/soundex.h"
#include "text/unicode.h"

namespace {

// Joins random syllables into n words. The C++ standard fixes the output of mt19937 for a given
// seed, so the same list, n and seed give the same words on every run, and timings can be
// compared.
std::vector<std::string> Words(const std::vector<const char*>& syllables, std::size_t n,
                               unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> words;
  words.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    std::string w;
    // The remainder is 0, 1 or 2, so a word has two to four syllables: a draw of 7 leaves 1 and
    // gives three.
    const std::size_t parts = 2 + random() % 3;
    // The list must not be empty, since its size is the divisor. Whole strings are appended, so no
    // UTF-8 sequence is cut.
    for (std::size_t p = 0; p < parts; ++p) w += syllables[random() % syllables.size()];
    words.push_back(w);
  }
  return words;
}

// Calls f once on each word and prints the mean time. What f returns must add to a size_t;
// building and destroying its result counts towards the time.
template <typename F>
void Time(const char* what, const std::vector<std::string>& words, F f) {
  // Summing the results and printing the last digit of the sum keeps the optimizer from dropping
  // the calls as unused.
  std::size_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& w : words) sink += f(w);
  const auto end = std::chrono::steady_clock::now();
  const double ns = std::chrono::duration<double, std::nano>(end - start).count();
  std::printf("%-34s %8.0f ns/word  (%zu)\n", what, ns / static_cast<double>(words.size()),
              sink % 10);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200000;
  const std::vector<std::string> ascii =
      Words({"Mey", "er",   "Sch", "warz", "Ko",  "wal",   "ski",  "Ber", "nard",
             "Lou", "is",   "Ca",  "pet",  "Mos", "ko",    "witz", "Jo",  "hann",
             "Pe",  "ters", "Mc",  "Don",  "ald", "Smith", "son"},
            n, 1);
  const std::vector<std::string> other =
      Words({"Mü", "ller", "Łu", "ka",  "sz",   "Ελέ",    "νη",   "Νί",  "κος",
             "Ёл", "кин",  "Йо", "сиф", "محمد", "أحمد",   "שָׁלוֹם", "राम", "सी",
             "ता", "李",   "渊", "김",  "민준", "Nguyễn", "Thị",  "İs",  "tan"},
            n, 2);
  // Made once, outside the timed loop, and captured by reference below, so its construction is not
  // part of the time per word.
  kinloom::AsciiTransliterator transliterator;
  Time("FoldedForms, ASCII", ascii,
       [](const std::string& w) { return kinloom::FoldedForms(w).size(); });
  Time("FoldedForms, other scripts", other,
       [](const std::string& w) { return kinloom::FoldedForms(w).size(); });
  Time("DaitchMokotoff, ASCII", ascii,
       [](const std::string& w) { return kinloom::DaitchMokotoff(w).size(); });
  Time("SoundexCodes, other scripts", other,
       [&](const std::string& w) { return kinloom::SoundexCodes(w, transliterator).size(); });
  return 0;
}
