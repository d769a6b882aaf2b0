#include "search/folding.h"

#include <algorithm>
#include <array>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <utility>

#include "text/utf8.h"

namespace kinloom {

namespace {

// The letters that keep their own shape through decomposition and case
// folding, each followed by its spelling; the same list is in
// assets/search-fold.js. They are the Latin letters that the index's ASCII
// keys ("Latin-ASCII") spell with ASCII letters, then: "ɩ", which those keys
// spell only as a capital; the half rings that transliterations write for
// alif and ayn, and the middle dot that "ŀ" decomposes to, which the keys drop;
// "ß" for the capital "ẞ", which the page's lower-casing leaves as "ß"; "ς",
// as the page's lower-casing gives a final sigma back.
constexpr std::string_view kLetters =
    "æae ðd øo þth đd ħh ıi ĸq łl ŋn œoe ŧt ƀb ƃb ƈc ƌd ƒf ƕhv ƙk ƚl ƞn "
    "ƣoi ƥp ƫt ƭt ƴy ƶz ǥg ȡd ȥz ȴl ȵn ȶt ȷj ȸdb ȹqp ȼc ȿs ɀz ɇe ɉj ɍr "
    "ɏy ɓb ɕc ɖd ɗd ɛe ɟj ɠg ɡg ɢg ɦh ɧh ɨi ɪi ɫl ɬl ɭl ɱm ɲn ɳn ɴn ɶoe "
    "ɼr ɽr ɾr ʀr ʂs ʈt ʉu ʋv ʏy ʐz ʑz ʙb ʛg ʜh ʝj ʟl ʠq ʣdz ʥdz ʦts ʪls "
    "ʫlz ᴀa ᴁae ᴃb ᴄc ᴅd ᴆd ᴇe ᴊj ᴋk ᴌl ᴍm ᴏo ᴘp ᴛt ᴜu ᴠv "
    "ᴡw ᴢz ᵫue ᵬb ᵭd ᵮf ᵯm ᵰn ᵱp ᵲr ᵳr ᵴs ᵵt ᵶz ᵺth ᵻi ᵽp "
    "ᵾu ᶀb ᶁd ᶂf ᶃg ᶄk ᶅl ᶆm ᶇn ᶈp ᶉr ᶊs ᶌv ᶍx ᶎz ᶏa ᶑd ᶒe "
    "ᶓe ᶖi ᶙu ẜs ẝs ỻll ỽv ỿy ⱡl ⱥa ⱦt ⱨh ⱪk ⱬz ⱱv ⱳw ⱴv "
    "ⱸe ⱺo ꜰf ꜱs ꜳaa ꜵao ꜷau ꜹav ꜻav ꜽay ꝁk ꝃk ꝅk ꝇl ꝉl ꝋo "
    "ꝍo ꝏoo ꝑp ꝓp ꝕp ꝗq ꝙq ꝟv ꝡvy ꝥth ꝧth ꝱd ꝲl ꝳm ꝴn ꝵr ꝶr "
    "ꝷt ꝺd ꝼf ꞇt ꞑn ꞓc ꞡg ꞣk ꞥn ꞧr ꞩs "
    "ɩi ʾ ʿ · ßss ςσ";

// The dependent vowel signs (Indic syllabic category Vowel_Dependent) that are
// combining marks: kept, as they are letters of the word rather than accents
// on it. The same ranges are in assets/search-fold.js.
constexpr std::pair<char32_t, char32_t> kVowelSigns[] = {
    {0x093A, 0x093B},   {0x093E, 0x094C},   {0x094E, 0x094F},   {0x0955, 0x0957},
    {0x0962, 0x0963},   {0x09BE, 0x09C4},   {0x09C7, 0x09C8},   {0x09CB, 0x09CC},
    {0x09D7, 0x09D7},   {0x09E2, 0x09E3},   {0x0A3E, 0x0A42},   {0x0A47, 0x0A48},
    {0x0A4B, 0x0A4C},   {0x0ABE, 0x0AC5},   {0x0AC7, 0x0AC9},   {0x0ACB, 0x0ACC},
    {0x0AE2, 0x0AE3},   {0x0B3E, 0x0B44},   {0x0B47, 0x0B48},   {0x0B4B, 0x0B4C},
    {0x0B55, 0x0B57},   {0x0B62, 0x0B63},   {0x0BBE, 0x0BC2},   {0x0BC6, 0x0BC8},
    {0x0BCA, 0x0BCC},   {0x0BD7, 0x0BD7},   {0x0C3E, 0x0C44},   {0x0C46, 0x0C48},
    {0x0C4A, 0x0C4C},   {0x0C55, 0x0C56},   {0x0C62, 0x0C63},   {0x0CBE, 0x0CC4},
    {0x0CC6, 0x0CC8},   {0x0CCA, 0x0CCC},   {0x0CD5, 0x0CD6},   {0x0CE2, 0x0CE3},
    {0x0D3E, 0x0D44},   {0x0D46, 0x0D48},   {0x0D4A, 0x0D4C},   {0x0D57, 0x0D57},
    {0x0D62, 0x0D63},   {0x0DCF, 0x0DD4},   {0x0DD6, 0x0DD6},   {0x0DD8, 0x0DDF},
    {0x0DF2, 0x0DF3},   {0x0E31, 0x0E31},   {0x0E34, 0x0E39},   {0x0E47, 0x0E47},
    {0x0EB1, 0x0EB1},   {0x0EB4, 0x0EB9},   {0x0EBB, 0x0EBB},   {0x0F71, 0x0F7D},
    {0x0F80, 0x0F81},   {0x102B, 0x1035},   {0x1056, 0x1059},   {0x1062, 0x1062},
    {0x1067, 0x1068},   {0x1071, 0x1074},   {0x1083, 0x1086},   {0x109C, 0x109D},
    {0x1712, 0x1713},   {0x1732, 0x1733},   {0x1752, 0x1753},   {0x1772, 0x1773},
    {0x17B6, 0x17C5},   {0x17C8, 0x17C8},   {0x1920, 0x1928},   {0x193A, 0x193A},
    {0x1A17, 0x1A1B},   {0x1A61, 0x1A73},   {0x1B35, 0x1B43},   {0x1BA4, 0x1BA9},
    {0x1BE7, 0x1BEF},   {0x1C26, 0x1C2C},   {0xA802, 0xA802},   {0xA823, 0xA827},
    {0xA8B5, 0xA8C3},   {0xA8FF, 0xA8FF},   {0xA947, 0xA94E},   {0xA9B4, 0xA9BC},
    {0xA9E5, 0xA9E5},   {0xAA29, 0xAA32},   {0xAAB0, 0xAAB0},   {0xAAB2, 0xAAB4},
    {0xAAB7, 0xAAB8},   {0xAABE, 0xAABE},   {0xAAEB, 0xAAEF},   {0xABE3, 0xABEA},
    {0x10A01, 0x10A03}, {0x10A05, 0x10A06}, {0x10A0C, 0x10A0D}, {0x11038, 0x11045},
    {0x11073, 0x11074}, {0x110B0, 0x110B8}, {0x110C2, 0x110C2}, {0x11127, 0x11132},
    {0x11145, 0x11146}, {0x111B3, 0x111BF}, {0x111CB, 0x111CC}, {0x111CE, 0x111CE},
    {0x1122C, 0x11233}, {0x11241, 0x11241}, {0x112E0, 0x112E8}, {0x1133E, 0x11344},
    {0x11347, 0x11348}, {0x1134B, 0x1134C}, {0x11357, 0x11357}, {0x11362, 0x11363},
    {0x11435, 0x11441}, {0x114B0, 0x114BE}, {0x115AF, 0x115B5}, {0x115B8, 0x115BB},
    {0x115DC, 0x115DD}, {0x11630, 0x1163C}, {0x11640, 0x11640}, {0x116AD, 0x116B5},
    {0x11720, 0x1172A}, {0x1182C, 0x11836}, {0x11930, 0x11935}, {0x11937, 0x11938},
    {0x119D1, 0x119D7}, {0x119DA, 0x119DD}, {0x119E4, 0x119E4}, {0x11A01, 0x11A0A},
    {0x11A51, 0x11A5B}, {0x11C2F, 0x11C36}, {0x11C38, 0x11C3B}, {0x11CB0, 0x11CB4},
    {0x11D31, 0x11D36}, {0x11D3A, 0x11D3A}, {0x11D3C, 0x11D3D}, {0x11D3F, 0x11D3F},
    {0x11D43, 0x11D43}, {0x11D8A, 0x11D8E}, {0x11D90, 0x11D91}, {0x11D93, 0x11D94},
    {0x11EF3, 0x11EF6}, {0x11F34, 0x11F3A}, {0x11F3E, 0x11F40},
};

struct Replacement {
  char32_t letter;
  icu::UnicodeString spelling;
};

// kLetters as a table sorted by letter, built once.
const std::vector<Replacement>& Replacements() {
  static const std::vector<Replacement> table = [] {
    std::vector<Replacement> t;
    std::size_t i = 0;
    while (i < kLetters.size()) {
      if (kLetters[i] == ' ') {
        ++i;
        continue;
      }
      const char32_t letter = NextCodePoint(kLetters, i);
      const std::size_t end = std::min(kLetters.find(' ', i), kLetters.size());
      const std::string_view spelling = kLetters.substr(i, end - i);
      t.push_back({letter, icu::UnicodeString::fromUTF8(icu::StringPiece(
                               spelling.data(), static_cast<std::int32_t>(spelling.size())))});
      i = end;
    }
    std::sort(t.begin(), t.end(),
              [](const Replacement& a, const Replacement& b) { return a.letter < b.letter; });
    return t;
  }();
  return table;
}

const icu::UnicodeString* ReplacementOf(UChar32 c) {
  const std::vector<Replacement>& t = Replacements();
  const auto it = std::lower_bound(t.begin(), t.end(), static_cast<char32_t>(c),
                                   [](const Replacement& r, char32_t l) { return r.letter < l; });
  return it != t.end() && it->letter == static_cast<char32_t>(c) ? &it->spelling : nullptr;
}

bool IsVowelSign(UChar32 c) {
  const auto it = std::upper_bound(
      std::begin(kVowelSigns), std::end(kVowelSigns), static_cast<char32_t>(c),
      [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
  return it != std::begin(kVowelSigns) && static_cast<char32_t>(c) <= std::prev(it)->second;
}

bool IsDropped(UChar32 c) {
  return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 && !IsVowelSign(c);
}

// ICU's normalizers, made once; null only where ICU lacks its data, when the
// text is left as it is.
const icu::Normalizer2* Nfkd() {
  static const icu::Normalizer2* n = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* made = icu::Normalizer2::getNFKDInstance(status);
    return U_SUCCESS(status) ? made : nullptr;
  }();
  return n;
}

const icu::Normalizer2* NfcForm() {
  static const icu::Normalizer2* n = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* made = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? made : nullptr;
  }();
  return n;
}

void Normalize(const icu::Normalizer2* n, icu::UnicodeString& s) {
  if (n == nullptr) return;
  UErrorCode status = U_ZERO_ERROR;
  if (n->isNormalized(s, status) || U_FAILURE(status)) return;
  status = U_ZERO_ERROR;
  icu::UnicodeString out = n->normalize(s, status);
  if (U_SUCCESS(status)) s = std::move(out);
}

bool IsUmlautBase(UChar32 c) {
  return c == u'a' || c == u'o' || c == u'u' || c == u'A' || c == u'O' || c == u'U';
}

// Appends s to plain with its marks dropped (and, when spell, its letters
// spelled); when umlauts is given, also to it, with "e" for each diaeresis
// over a, o or u.
void DropMarks(const icu::UnicodeString& s, bool spell, icu::UnicodeString& plain,
               icu::UnicodeString* umlauts, bool& has_umlaut) {
  UChar32 previous = 0;
  for (std::int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    i += U16_LENGTH(c);
    if (IsDropped(c)) {
      if (umlauts != nullptr && c == 0x0308 && IsUmlautBase(previous)) {
        has_umlaut = true;
        umlauts->append(u'e');
      }
    } else if (const icu::UnicodeString* r = spell ? ReplacementOf(c) : nullptr) {
      plain.append(*r);
      if (umlauts != nullptr) umlauts->append(*r);
    } else {
      plain.append(c);
      if (umlauts != nullptr) umlauts->append(c);
    }
    previous = c;
  }
}

// s case-folded, any mark that made dropped too and its letters spelled, as
// UTF-8 in NFC.
std::string Finish(icu::UnicodeString& s) {
  // Full case folding, then lower case: the page can only lower-case what
  // it upper-cased first, and for the few scripts that fold to capitals
  // (Cherokee) the two meet only in the small letters.
  s.foldCase(U_FOLD_CASE_DEFAULT);
  s.toLower(icu::Locale::getRoot());
  Normalize(Nfkd(), s);
  icu::UnicodeString plain;
  bool unused = false;
  DropMarks(s, true, plain, nullptr, unused);
  Normalize(NfcForm(), plain);
  std::string out;
  plain.toUTF8String(out);
  return out;
}

// Folds utf8 into folded; when german is given and the text has an umlaut,
// also into *german.
void Fold(std::string_view utf8, std::string& folded, std::string* german) {
  if (IsAscii(utf8)) {
    folded.assign(utf8);
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return;
  }
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
  Normalize(Nfkd(), s);
  // The marks go before the case folding, which would make the iota below
  // of "ᾳ" a letter of its own.
  icu::UnicodeString plain, umlauts;
  bool has_umlaut = false;
  DropMarks(s, false, plain, german != nullptr ? &umlauts : nullptr, has_umlaut);
  folded = Finish(plain);
  if (has_umlaut) *german = Finish(umlauts);
}

}  // namespace

std::string FoldWord(std::string_view utf8) {
  std::string folded;
  Fold(utf8, folded, nullptr);
  return folded;
}

std::vector<std::string> FoldedForms(std::string_view utf8) {
  std::vector<std::string> forms(1);
  std::string german;
  Fold(utf8, forms[0], &german);
  if (!german.empty() && german != forms[0]) forms.push_back(std::move(german));
  return forms;
}

}  // namespace kinloom
