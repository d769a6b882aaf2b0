#include "search/search.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <unicode/uchar.h>
#include <unordered_map>

#include "assets.h"
#include "core/kinloom.h"
#include "process/page_model.h"
#include "process/person_directory.h"
#include "text/escape.h"
#include "text/unicode.h"
#include "text/utf8.h"
#include "utils/fatal.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// Index files stay well below the 2 MB that a static host or a phone should
// have to fetch for one query word; a part over this is split by one more
// character of its words.
constexpr std::size_t kPartLimit = 1u << 20;

// The code of EncodePostings and of the front-coding counts: 64 characters
// that need no escape in a script string; the first 32 end a number.
constexpr std::string_view kDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
constexpr std::size_t kMaxShared = 63;

bool IsAsciiAlnum(unsigned char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c);
}

bool IsWordChar(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

void WriteOrDie(const std::filesystem::path& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Die(1, {Format("kinloom: cannot write %s\n", path.c_str())});
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) Die(1, {Format("kinloom: cannot write %s\n", path.c_str())});
}

void AppendNumber(std::string& out, std::uint32_t v) {
  std::array<unsigned, 8> d{};
  int n = 0;
  do {
    d[static_cast<std::size_t>(n++)] = v & 31;
    v >>= 5;
  } while (v != 0);
  while (n > 1) out += kDigits[32 + d[static_cast<std::size_t>(--n)]];
  out += kDigits[d[0]];
}

void AppendBase36(std::string& out, unsigned long v) {
  std::array<char, 16> buf{};
  std::size_t n = 0;
  do {
    buf[n++] = kDigits[v % 36];
    v /= 36;
  } while (v != 0);
  while (n > 0) out += buf[--n];
}

// The first n characters (code points) of a word.
std::string_view Prefix(std::string_view word, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < word.size(); ++k) NextCodePoint(word, i);
  return word.substr(0, i);
}

class WordMaker {
 public:
  std::vector<std::string> Words(std::string_view plain) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : ascii_.Ascii(plain)) {
      if (IsAsciiAlnum(static_cast<unsigned char>(c))) {
        word += AsciiLower(c);
      } else if (!word.empty()) {
        Add(words, word);
      }
    }
    if (!word.empty()) Add(words, word);
    if (IsAscii(plain)) return words;
    const std::string written = Nfc(LowerCase(Nfc(plain)));
    for (std::size_t i = 0; i < written.size();) {
      const std::size_t start = i;
      if (IsWordChar(NextCodePoint(written, i))) {
        word.append(written, start, i - start);
      } else if (!word.empty()) {
        Add(words, word);
      }
    }
    if (!word.empty()) Add(words, word);
    return words;
  }

 private:
  static void Add(std::vector<std::string>& words, std::string& word) {
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    word.clear();
  }
  AsciiTransliterator ascii_;
};

// Page-form text as plain text; most names hold no entity, and are taken as
// they stand.
std::string_view Plain(std::string_view html, std::string& buffer) {
  if (html.find('&') == std::string_view::npos) return html;
  buffer.clear();
  AppendPlainFromHtml(buffer, html);
  return buffer;
}

// The shared start of a and b in UTF-16 units, as the script counts string
// lengths, and in bytes; never more than kMaxShared units.
std::pair<std::size_t, std::size_t> SharedStart(std::string_view a, std::string_view b) {
  std::size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  // Most names are ASCII, where a byte is a unit: the shared bytes are then
  // the answer as they stand, when the next bytes cannot continue a character.
  std::size_t ascii = 0;
  while (ascii < same && static_cast<unsigned char>(a[ascii]) < 0x80) ++ascii;
  if (ascii == same && (same == b.size() || static_cast<unsigned char>(b[same]) < 0x80 ||
                        (static_cast<unsigned char>(b[same]) & 0xC0) != 0x80)) {
    const std::size_t n = same < kMaxShared ? same : kMaxShared;
    return {n, n};
  }
  a = a.substr(0, same + (same < a.size() ? 1 : 0));
  std::size_t units = 0, i = 0;
  while (i < a.size() && i < b.size()) {
    std::size_t ia = i, ib = i;
    const char32_t ca = NextCodePoint(a, ia);
    const char32_t cb = NextCodePoint(b, ib);
    if (ca != cb || ia != ib) break;
    const std::size_t u = ca >= 0x10000 ? 2 : 1;
    if (units + u > kMaxShared) break;
    units += u;
    i = ia;
  }
  return {units, i};
}

struct WordTable {
  std::vector<std::string> words;
  std::vector<std::vector<std::uint32_t>> people;
  std::unordered_map<std::string, std::uint32_t> ids;

  std::uint32_t Id(const std::string& word) {
    auto [it, added] = ids.emplace(word, static_cast<std::uint32_t>(words.size()));
    if (added) {
      words.push_back(word);
      people.emplace_back();
    }
    return it->second;
  }
};

void AppendCall(std::string& out, std::string_view kind, std::string_view key) {
  out += "kinloomSearchData(\"";
  out += kind;
  out += "\",\"";
  AppendJsString(out, key);
  out += "\",";
}

// Writes the words (sorted) of one key, or splits them by one more
// character when the file would be too large.
void WritePart(const std::filesystem::path& dir, const WordTable& table,
               const std::vector<std::uint32_t>& words, std::string_view key, std::size_t depth,
               std::vector<std::string>& keys) {
  std::string out;
  AppendCall(out, "w", key);
  out += '[';
  bool splittable = false;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string& w = table.words[words[k]];
    if (Prefix(w, depth).size() < w.size()) splittable = true;
    if (k > 0) out += ',';
    out += '"';
    AppendJsString(out, w);
    out += "\",\"";
    out += EncodePostings(table.people[words[k]]);
    out += '"';
  }
  out += "]);\n";
  if (out.size() > kPartLimit && splittable) {
    std::map<std::string, std::vector<std::uint32_t>> groups;
    for (const std::uint32_t w : words) {
      groups[std::string(Prefix(table.words[w], depth + 1))].push_back(w);
    }
    for (const auto& [sub, members] : groups) WritePart(dir, table, members, sub, depth + 1, keys);
    return;
  }
  keys.emplace_back(key);
  WriteOrDie(dir / ("search-w-" + KeyFileName(key) + ".js"), out);
}

std::string SearchPageBody(const std::vector<char>& letters) {
  std::string body =
      "<p id=\"searchNoScript\">Searching by name needs JavaScript, which this browser "
      "does not run on this page. Find a person through the <a href=\"surname.htm\">surname "
      "list</a> or the index of the names beginning with";
  for (std::size_t k = 0; k < letters.size(); ++k) {
    const char l = letters[k];
    body += k == 0 ? " " : (k + 1 == letters.size() ? " or " : ", ");
    if (l == '0') {
      body += "<a href=\"idx0.htm\">another character</a>";
    } else {
      body += Format("<a href=\"idx%c.htm\">%c</a>", l, AsciiUpper(l));
    }
  }
  body +=
      ".</p>\n"
      "<form id=\"searchForm\" action=\"search.htm\" method=\"get\" hidden>\n"
      "<p><label for=\"searchField\">Name or part of a name</label>\n"
      "<input id=\"searchField\" name=\"q\" type=\"search\" autocomplete=\"off\" "
      "spellcheck=\"false\"></p>\n"
      "</form>\n"
      "<p id=\"searchStatus\" aria-live=\"polite\"></p>\n"
      "<ol id=\"searchResults\"></ol>\n"
      "<script src=\"search.js\"></script>\n";
  return body;
}

}  // namespace

void AppendJsString(std::string& out, std::string_view utf8) {
  const std::string valid = IsValidUtf8(utf8) ? std::string() : ReplaceInvalidUtf8(utf8);
  const std::string_view text = valid.empty() ? utf8 : std::string_view(valid);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
    case '"': out += "\\\""; continue;
    case '\\': out += "\\\\"; continue;
    // Markup characters never appear as themselves, so that no "</script",
    // "<!--" or "]]>" can form in a file a page loads.
    case '<':
    case '>':
    case '&':
    case '\'':
    case '`': out += Format("\\u%04x", c); continue;
    default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += Format("\\u%04x", c);
    } else if (c == 0xE2 && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      // U+2028 and U+2029 end a line for older script parsers.
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
}

std::vector<std::string> IndexedWords(std::string_view plain) {
  static WordMaker maker;
  return maker.Words(plain);
}

std::string_view YearOf(std::string_view date) {
  for (std::size_t i = 0; i < date.size();) {
    if (!IsAsciiDigit(static_cast<unsigned char>(date[i]))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < date.size() && IsAsciiDigit(static_cast<unsigned char>(date[i]))) ++i;
    if (i - start == 3 || i - start == 4) return date.substr(start, i - start);
  }
  return {};
}

std::string EncodePostings(const std::vector<std::uint32_t>& ids) {
  // Each entry is (gap * 2 + has_run), a gap from the last person of the
  // entry before; a run then adds its length less two.
  std::string out;
  std::int64_t last = -1;
  for (std::size_t k = 0; k < ids.size();) {
    std::size_t end = k + 1;
    while (end < ids.size() && ids[end] == ids[end - 1] + 1) ++end;
    const auto gap = static_cast<std::uint32_t>(ids[k] - last);
    if (end - k == 1) {
      AppendNumber(out, gap * 2);
    } else {
      AppendNumber(out, gap * 2 + 1);
      AppendNumber(out, static_cast<std::uint32_t>(end - k - 2));
    }
    last = ids[end - 1];
    k = end;
  }
  return out;
}

void AppendPagePath(std::string& out, std::string_view page) {
  constexpr std::string_view kFolder = "people/";
  constexpr std::string_view kExtension = ".htm";
  if (page.substr(0, kFolder.size()) == kFolder) page.remove_prefix(kFolder.size());
  if (page.size() >= kExtension.size() &&
      page.substr(page.size() - kExtension.size()) == kExtension) {
    page.remove_suffix(kExtension.size());
  }
  out += page;
}

std::string KeyFileName(std::string_view key) {
  std::string name;
  for (std::size_t i = 0; i < key.size();) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (IsAsciiAlnum(c)) {
      name += AsciiLower(key[i++]);
      continue;
    }
    AppendFormat(name, "_%x_", static_cast<unsigned>(NextCodePoint(key, i)));
  }
  return name;
}

void WriteSearch(const std::filesystem::path& dir, const PageModel& model,
                 const SearchSettings& s) {
  WordMaker maker;
  WordTable table;
  // Name parts repeat (surnames above all), so the words of each distinct
  // part of the name table are found once, kept by its handle.
  struct PartOf {
    bool done = false;
    std::vector<std::uint32_t> words;
    std::string_view shown;  // plain, the blanks the file left around it dropped
  };
  std::vector<PartOf> parts(ged.names.size());
  const auto part_of = [&](NameTable::Handle h) -> const PartOf& {
    PartOf& part = parts[h];
    if (!part.done) {
      part.done = true;
      const std::string_view plain = ged.names[h].plain();
      for (const std::string& w : maker.Words(plain)) part.words.push_back(table.Id(w));
      part.shown = TrimBlanks(plain);
    }
    return part;
  };

  std::string chunk;
  std::string name, previous, plain;
  // The letter pages there are, in the order the index pages come.
  std::vector<char> letters;
  for (std::size_t l = 0; l < ged.alpha_usage.size(); ++l) {
    if (ged.alpha_usage[l] != 0) letters.push_back(l < 26 ? static_cast<char>('a' + l) : '0');
  }
  std::vector<std::uint32_t> mine;
  std::uint32_t count = 0;
  const auto flush = [&](bool last) {
    if (chunk.empty() || (!last && count % kSearchChunk != 0)) return;
    chunk += "]);\n";
    WriteOrDie(
        dir / Format("search-p%lu.js", static_cast<unsigned long>((count - 1) / kSearchChunk)),
        chunk);
    chunk.clear();
  };
  for (long k = 0; k < model.people(); ++k) {
    PrefetchSorted(k);
    // The dates are each person's own texts, scattered over the store.
    if (k + kTextsAhead < model.people()) {
      const Individual& ahead = PageModel::Sorted(k + kTextsAhead);
      PrefetchText(ahead.birth_date);
      PrefetchText(ahead.death_date);
    }
    const Individual& p = PageModel::Sorted(k);
    // Only people with an entry of their own are on the index pages.
    if (!PageModel::Linkable(&p)) continue;

    const PartOf& surname = part_of(p.surname);
    const PartOf& given = part_of(p.given_names);
    mine = surname.words;
    mine.insert(mine.end(), given.words.begin(), given.words.end());
    std::sort(mine.begin(), mine.end());
    mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
    for (const std::uint32_t w : mine) table.people[w].push_back(count);

    // The blanks around a name part that the file left in are not shown.
    name = surname.shown;
    name += ", ";
    name += given.shown;
    if (chunk.empty()) {
      AppendCall(chunk, "p", std::to_string(count / kSearchChunk));
      chunk += '[';
      previous.clear();
    } else {
      chunk += ',';
    }
    const auto [units, bytes] = SharedStart(previous, name);
    chunk += '"';
    chunk += kDigits[units];
    const std::string page = s.people != nullptr ? s.people->PageOf(p) : std::string();
    if (page.empty()) {
      AppendBase36(chunk, static_cast<unsigned long>(p.page));
    } else {
      AppendPagePath(chunk, page);
    }
    chunk += ',';
    if (s.years && !model.DatesHidden(p)) {
      chunk += YearOf(Plain(Str(p.birth_date), plain));
      chunk += ',';
      chunk += YearOf(Plain(Str(p.death_date), plain));
    } else {
      chunk += ',';
    }
    chunk += ',';
    AppendJsString(chunk, std::string_view(name).substr(bytes));
    chunk += '"';
    previous.swap(name);
    ++count;
    flush(false);
  }
  flush(true);

  std::map<std::string, std::vector<std::uint32_t>> groups;
  for (std::uint32_t w = 0; w < table.words.size(); ++w) {
    groups[std::string(Prefix(table.words[w], 2))].push_back(w);
  }
  std::vector<std::string> keys;
  for (auto& [key, words] : groups) {
    std::sort(words.begin(), words.end(),
              [&](std::uint32_t a, std::uint32_t b) { return table.words[a] < table.words[b]; });
    WritePart(dir, table, words, key, 2, keys);
  }

  std::string index;
  AppendCall(index, "i", "");
  index += Format("{\"n\":%lu,\"c\":%ld,\"e\":%ld,\"k\":[", static_cast<unsigned long>(count),
                  kSearchChunk, model.per_page());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) index += ',';
    index += '"';
    AppendJsString(index, keys[k]);
    index += '"';
  }
  index += "]});\n";
  WriteOrDie(dir / "search-index.js", index);
  WriteOrDie(dir / "search.js", Asset("search.js"));
  if (s.write_page) {
    s.write_page({"search.htm", "Search", "Find a person of this site by name."},
                 SearchPageBody(letters));
  }
}

}  // namespace kinloom
