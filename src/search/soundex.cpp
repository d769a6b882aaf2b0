#include "search/soundex.h"

#include <algorithm>
#include <array>

#include "search/folding.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace kinloom {

namespace {

// The rules' table, row by row: a letter group, then its digits at the start
// of a name, before a vowel (a, e, i, o, u) and anywhere else; "-" is no
// digit, "|" parts two readings. The same table is in
// assets/search-soundex.js.
constexpr std::string_view kRules =
    "a 0 - -,ai 0 1 -,aj 0 1 -,au 0 7 -,ay 0 1 -,b 7 7 7,c 5|4 5|4 5|4,ch 5|4 5|4 5|4,"
    "chs 5 54 54,ck 5|45 5|45 5|45,cs 4 4 4,csz 4 4 4,cz 4 4 4,czs 4 4 4,d 3 3 3,"
    "drs 4 4 4,drz 4 4 4,ds 4 4 4,dsh 4 4 4,dsz 4 4 4,dt 3 3 3,dz 4 4 4,dzh 4 4 4,"
    "dzs 4 4 4,e 0 - -,ei 0 1 -,ej 0 1 -,eu 1 1 -,ey 0 1 -,f 7 7 7,fb 7 7 7,g 5 5 5,"
    "h 5 5 -,i 0 - -,ia 1 - -,ie 1 - -,io 1 - -,iu 1 - -,j 1|4 -|4 -|4,k 5 5 5,"
    "kh 5 5 5,ks 5 54 54,l 8 8 8,m 6 6 6,mn 66 66 66,n 6 6 6,nm 66 66 66,o 0 - -,"
    "oi 0 1 -,oj 0 1 -,oy 0 1 -,p 7 7 7,pf 7 7 7,ph 7 7 7,q 5 5 5,r 9 9 9,"
    "rs 94|4 94|4 94|4,rz 94|4 94|4 94|4,s 4 4 4,sc 2 4 4,sch 4 4 4,schd 2 43 43,"
    "scht 2 43 43,schtch 2 4 4,schtsch 2 4 4,schtsh 2 4 4,sd 2 43 43,sh 4 4 4,"
    "shch 2 4 4,shd 2 43 43,sht 2 43 43,shtch 2 4 4,shtsh 2 4 4,st 2 43 43,"
    "stch 2 4 4,strs 2 4 4,strz 2 4 4,stsch 2 4 4,stsh 2 4 4,sz 4 4 4,szcs 2 4 4,"
    "szcz 2 4 4,szd 2 43 43,szt 2 43 43,t 3 3 3,tc 4 4 4,tch 4 4 4,th 3 3 3,"
    "trs 4 4 4,trz 4 4 4,ts 4 4 4,tsch 4 4 4,tsh 4 4 4,tsz 4 4 4,ttch 4 4 4,"
    "tts 4 4 4,ttsch 4 4 4,ttsz 4 4 4,ttz 4 4 4,tz 4 4 4,tzs 4 4 4,u 0 - -,"
    "ue 0 - -,ui 0 1 -,uj 0 1 -,uy 0 1 -,v 7 7 7,w 7 7 7,x 5 54 54,y 1 - -,"
    "z 4 4 4,zd 2 43 43,zdz 2 4 4,zdzh 2 4 4,zh 4 4 4,zhd 2 43 43,zhdzh 2 4 4,"
    "zs 4 4 4,zsch 4 4 4,zsh 4 4 4";

constexpr std::size_t kDigits = 6;

struct Rule {
  std::string_view group;
  // The readings at the start, before a vowel, elsewhere; an empty reading
  // gives no digit.
  std::array<std::vector<std::string_view>, 3> readings;
};

std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find(by, start), text.size());
    parts.push_back(text.substr(start, end - start));
    if (end == text.size()) return parts;
    start = end + 1;
  }
}

// The rules by the first letter of their group, the longest group first;
// built once.
const std::array<std::vector<Rule>, 26>& Rules() {
  static const std::array<std::vector<Rule>, 26> rules = [] {
    std::array<std::vector<Rule>, 26> by_letter;
    for (const std::string_view row : Split(kRules, ',')) {
      const std::vector<std::string_view> fields = Split(row, ' ');
      Rule r{fields[0], {}};
      for (std::size_t k = 0; k < 3; ++k) {
        for (const std::string_view reading : Split(fields[k + 1], '|')) {
          r.readings[k].push_back(reading == "-" ? std::string_view() : reading);
        }
      }
      by_letter[static_cast<std::size_t>(r.group[0] - 'a')].push_back(std::move(r));
    }
    for (auto& list : by_letter) {
      std::stable_sort(list.begin(), list.end(), [](const Rule& a, const Rule& b) {
        return a.group.size() > b.group.size();
      });
    }
    return by_letter;
  }();
  return rules;
}

// Whether rest begins with group, whose first letter it has; most groups
// are a letter or two, for which a call of memcmp costs more than the test.
bool Begins(std::string_view rest, std::string_view group) {
  if (rest.size() < group.size()) return false;
  for (std::size_t k = 1; k < group.size(); ++k) {
    if (rest[k] != group[k]) return false;
  }
  return true;
}

bool IsVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// One way of reading the name so far: its digits, and the digits of the
// group before (empty after a group with none), which the next group does
// not repeat.
struct Branch {
  std::array<char, kDigits> code{};
  std::size_t size = 0;
  std::string_view last;
  bool Done() const { return size >= kDigits; }
  bool operator==(const Branch& o) const {
    return size == o.size && code == o.code && last == o.last;
  }
};

void Read(Branch& b, std::string_view reading) {
  if (!reading.empty() && !(b.last.size() >= reading.size() &&
                            b.last.substr(b.last.size() - reading.size()) == reading)) {
    for (std::size_t k = 0; k < reading.size() && !b.Done(); ++k) b.code[b.size++] = reading[k];
  }
  // A finished code reads nothing more; its last group no longer matters.
  b.last = b.Done() ? std::string_view() : reading;
}

}  // namespace

std::vector<std::string> DaitchMokotoff(std::string_view word) {
  std::string letters;
  for (const char c : word) {
    if (c >= 'a' && c <= 'z') letters += c;
    if (c >= 'A' && c <= 'Z') letters += static_cast<char>(c - 'A' + 'a');
  }
  if (letters.empty()) return {};
  const auto& rules = Rules();
  std::vector<Branch> branches(1), next;
  for (std::size_t i = 0; i < letters.size();) {
    const std::string_view rest = std::string_view(letters).substr(i);
    const Rule* rule = nullptr;
    for (const Rule& r : rules[static_cast<std::size_t>(rest[0] - 'a')]) {
      if (Begins(rest, r.group)) {
        rule = &r;
        break;
      }
    }
    // Every letter is a group of its own, so a rule always matches.
    const std::size_t after = i + rule->group.size();
    const bool vowel_next = after < letters.size() && IsVowel(letters[after]);
    const std::size_t column = i == 0 ? 0 : (vowel_next ? 1 : 2);
    next.clear();
    bool done = true;
    for (const Branch& b : branches) {
      for (const std::string_view reading : rule->readings[column]) {
        Branch n = b;
        if (!n.Done()) Read(n, reading);
        if (std::find(next.begin(), next.end(), n) == next.end()) next.push_back(n);
        if (b.Done()) break;
      }
    }
    for (const Branch& b : next) done = done && b.Done();
    branches.swap(next);
    if (done) break;
    i = after;
  }
  std::vector<std::string> codes;
  for (Branch& b : branches) {
    std::fill(b.code.begin() + static_cast<std::ptrdiff_t>(b.size), b.code.end(), '0');
    const std::string code(b.code.data(), kDigits);
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  return codes;
}

std::vector<std::string> SoundexCodes(std::string_view name, AsciiTransliterator& ascii) {
  const std::string folded = FoldWord(name);
  if (IsAscii(folded)) return DaitchMokotoff(folded);
  return DaitchMokotoff(FoldWord(ascii.Ascii(name)));
}

}  // namespace kinloom
