#include "search/search.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <unicode/uchar.h>
#include <unordered_map>

#include "assets.h"
#include "core/kinloom.h"
#include "i18n/placeholders.h"
#include "process/page_model.h"
#include "process/person_directory.h"
#include "process/written_names.h"
#include "search/folding.h"
#include "search/soundex.h"
#include "text/escape.h"
#include "text/unicode.h"
#include "text/utf8.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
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
    const std::string written = Nfc(plain);
    for (std::size_t i = 0; i < written.size();) {
      const std::size_t start = i;
      if (IsWordChar(NextCodePoint(written, i))) {
        word.append(written, start, i - start);
      } else if (!word.empty()) {
        AddFolded(words, word);
      }
    }
    if (!word.empty()) AddFolded(words, word);
    return words;
  }

  // The sounds-alike codes of the words of a surname, each as the index
  // word "=CODE".
  std::vector<std::string> Codes(std::string_view plain) {
    std::vector<std::string> codes;
    for (const std::string& w : Words(plain)) {
      if (!IsAscii(w)) continue;  // the Latin spelling of the same word is there
      for (std::string& c : DaitchMokotoff(w)) {
        c.insert(0, "=");
        if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
      }
    }
    return codes;
  }

 private:
  static void Add(std::vector<std::string>& words, std::string& word) {
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    word.clear();
  }
  // A word as written is stored as the page folds a query word, in each of
  // its spellings; one the ASCII key already has is there once.
  static void AddFolded(std::vector<std::string>& words, std::string& word) {
    for (std::string& f : FoldedForms(word)) {
      if (!f.empty() && std::find(words.begin(), words.end(), f) == words.end())
        words.push_back(std::move(f));
    }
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

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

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

struct Part {
  std::string key;
  std::string bytes;  // its kinloomSearchData call
};

// The call of the words (sorted) of one key, or of each of its splits by one
// more character when it would be too large.
void MakePart(const WordTable& table, const std::vector<std::uint32_t>& words, std::string_view key,
              std::size_t depth, std::vector<Part>& parts) {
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
    for (const auto& [sub, members] : groups) MakePart(table, members, sub, depth + 1, parts);
    return;
  }
  parts.push_back({std::string(key), std::move(out)});
}

// Writes the parts, consecutive ones together in one file named by its
// first key: as many files as there are parts of people (kSearchChunk), or
// more where they would pass kPartLimit, or as many as there are parts where
// fewer, each holding about as many bytes,
// so that the number of files depends on the people alone, not on the
// script of their names or the spread of their words' starts. The starts of
// the files, as positions in the keys, are appended to index.
void WriteParts(const std::filesystem::path& dir, const std::vector<Part>& parts,
                std::uint32_t people, std::string& index) {
  std::size_t bytes = 0;
  for (const Part& p : parts) bytes += p.bytes.size();
  const std::size_t files = std::max(
      {std::size_t{1}, static_cast<std::size_t>((people + kSearchChunk - 1) / kSearchChunk),
       bytes / kPartLimit + 1});
  std::string file;
  std::string_view first;
  const auto write = [&] {
    if (!file.empty()) WriteOrDie(dir / ("search-w-" + KeyFileName(first) + ".js"), file);
    file.clear();
  };
  // A file starts where the bytes before it pass its share, and wherever
  // the parts left are no more than the files still to come.
  std::size_t before = 0, started = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k == 0 || (started < files &&
                   (before * files >= started * bytes || parts.size() - k <= files - started))) {
      write();
      ++started;
      first = parts[k].key;
      index += k == 0 ? "" : ",";
      index += std::to_string(k);
    }
    file += parts[k].bytes;
    before += parts[k].bytes.size();
  }
  write();
}

// The script's messages as JSON: each pattern, the plural forms of a count
// as a list, and which form the counts 0 to 199 take (above them the last
// two digits decide, as they do in every plural rule of the catalogs).
std::string ScriptWords(const Catalog& words) {
  std::vector<std::string_view> forms;  // of "{n} people found."
  std::string plural;
  for (std::uint64_t n = 0; n < 200; ++n) {
    const std::string_view form =
        words.TranslatePlural("{n} person found.", "{n} people found.", n);
    auto it = std::find(forms.begin(), forms.end(), form);
    if (it == forms.end()) it = forms.insert(forms.end(), form);
    plural += static_cast<char>('0' + (it - forms.begin()));
  }
  std::string json = "{\"plural\":\"" + plural + "\",\"found\":[";
  std::string limited = "\"limited\":[";
  for (std::size_t k = 0; k < forms.size(); ++k) {
    const std::uint64_t n = static_cast<std::uint64_t>(plural.find(static_cast<char>('0' + k)));
    json += k == 0 ? "\"" : ",\"";
    AppendJsString(json, forms[k]);
    json += '"';
    limited += k == 0 ? "\"" : ",\"";
    AppendJsString(limited,
                   words.TranslatePlural("{n} person found; the first {limit} are shown.",
                                         "{n} people found; the first {limit} are shown.", n));
    limited += '"';
  }
  json += "]," + limited + "]";
  const std::pair<const char*, const char*> texts[] = {
      {"none", "No name matches “{query}”."},
      {"busy", "Searching…"},
      {"failed", "The search index of this site could not be read."}};
  for (const auto& [key, english] : texts) {
    json += ",\"";
    json += key;
    json += "\":\"";
    AppendJsString(json, words.Translate(english));
    json += '"';
  }
  json += "}";
  return json;
}

std::string SearchPageBody(const std::vector<char>& letters, const Catalog& words) {
  std::vector<std::string> links;
  for (const char l : letters) {
    if (l == '0') {
      links.push_back("<a href=\"idx0.htm\">" + PageWords(words.Translate("another character")) +
                      "</a>");
    } else {
      links.push_back(Format("<a href=\"idx%c.htm\">%c</a>", l, AsciiUpper(l)));
    }
  }
  // "A, B or C": the list's last pair joined by the language's word.
  std::string list;
  for (std::size_t k = 0; k + 1 < links.size(); ++k) {
    if (k > 0) list += ", ";
    list += links[k];
  }
  if (links.size() > 1) {
    list = PageWords(words.TranslateIn("list", "{items} or {last}"),
                     {{"items", list}, {"last", links.back()}});
  } else if (!links.empty()) {
    list = links.back();
  }
  const std::string surname_list =
      "<a href=\"surname.htm\">" + PageWords(words.TranslateIn("link", "surname list")) + "</a>";
  std::string body = "<p id=\"searchNoScript\">";
  body += PageWords(words.Translate("Searching by name needs JavaScript, which this browser does "
                                    "not run on this page. Find a person through the "
                                    "{surname_list} or the index of the names beginning with "
                                    "{letters}."),
                    {{"surname_list", surname_list}, {"letters", list}});
  body +=
      "</p>\n"
      "<p id=\"searchOptions\" hidden><label><input id=\"searchSimilar\" type=\"checkbox\"> ";
  body += PageWords(words.Translate("Similar spellings of surnames"));
  body +=
      "</label></p>\n"
      "<p id=\"searchStatus\" aria-live=\"polite\"></p>\n"
      "<ol id=\"searchResults\"></ol>\n"
      "<p id=\"searchMore\" hidden><button id=\"searchNext\" type=\"button\">";
  body += PageWords(words.Translate("Show the next 100"));
  body += "</button></p>\n";
  if (words.Language() != "en") {
    body += "<script id=\"searchWords\" type=\"application/json\">" + ScriptWords(words) +
            "</script>\n";
  }
  body +=
      "<script src=\"search-fold.js\"></script>\n"
      "<script src=\"search-soundex.js\"></script>\n"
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

std::string WordKey(std::string_view word) {
  if (word.empty() || static_cast<unsigned char>(word[0]) < 0x80) {
    return std::string(Prefix(word, 2));
  }
  std::size_t i = 0;
  return "#" + std::to_string(NextCodePoint(word, i) % kSearchBuckets);
}

std::string ResultName(const Individual& p) {
  std::string html;
  const std::size_t surname_end = (html += Surname(p).shown).size();
  if (surname_end > 0) html += ", ";
  const std::size_t rest = html.size();
  html += GivenNames(p).shown;
  const std::string_view title = Str(p.title);
  if (!title.empty()) {
    const std::size_t given_end = html.size();
    if (given_end > rest) html += ' ';
    const std::size_t title_start = html.size();
    AppendWords(html, title);
    if (html.size() == title_start) html.resize(given_end);
  }
  if (html.size() == rest) html.resize(surname_end);
  std::string name;
  AppendPlainFromHtml(name, html);
  std::string words;
  AppendWords(words, name);
  if (words.empty()) words = kNoName;
  return words;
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
    std::string shown;  // plain, as a result shows it
  };
  std::vector<PartOf> parts(ged.names.size());
  std::vector<PartOf> codes(ged.names.size());
  const auto part_of = [&](NameTable::Handle h) -> const PartOf& {
    PartOf& part = parts[h];
    if (!part.done) {
      part.done = true;
      for (const std::string& w : maker.Words(ged.names[h].plain()))
        part.words.push_back(table.Id(w));
      std::string plain;
      AppendPlainFromHtml(plain, ged.names[h].shown);
      AppendWords(part.shown, plain);
    }
    return part;
  };
  const auto codes_of = [&](NameTable::Handle h) -> const PartOf& {
    PartOf& part = codes[h];
    if (!part.done) {
      part.done = true;
      for (const std::string& c : maker.Codes(ged.names[h].plain()))
        part.words.push_back(table.Id(c));
    }
    return part;
  };
  // Titles and places repeat too, and are kept by their page form.
  std::unordered_map<std::string, std::vector<std::uint32_t>, TextHash, std::equal_to<>> texts;
  std::string plain;
  const auto text_words = [&](Text t) -> const std::vector<std::uint32_t>& {
    const std::string_view html = Str(t);
    auto found = texts.find(html);
    if (found == texts.end()) {
      std::vector<std::uint32_t> ids;
      for (const std::string& w : maker.Words(Plain(html, plain))) ids.push_back(table.Id(w));
      found = texts.emplace(std::string(html), std::move(ids)).first;
    }
    return found->second;
  };

  // The birth places results show, numbered by how many people were born
  // there, the commonest first, so that the places of most results are in
  // the first file of places, which the page then has loaded already.
  std::unordered_map<std::string_view, std::uint32_t> place_ids;
  std::vector<std::uint32_t> place_counts;
  std::vector<std::string_view> place_texts;
  const auto shown_place = [&](const Individual& p) -> std::string_view {
    if (!s.years || model.DatesHidden(p)) return {};
    return Str(model.BirthPlace(p));
  };
  for (long k = 0; k < model.people(); ++k) {
    PrefetchSorted(k);
    if (k + kTextsAhead < model.people()) {
      PrefetchText(PageModel::Sorted(k + kTextsAhead).birth_place);
    }
    const Individual& p = PageModel::Sorted(k);
    if (!PageModel::Linkable(&p)) continue;
    const std::string_view at = shown_place(p);
    if (at.empty()) continue;
    const auto [it, added] = place_ids.emplace(at, static_cast<std::uint32_t>(place_texts.size()));
    if (added) {
      place_texts.push_back(at);
      place_counts.push_back(0);
    }
    ++place_counts[it->second];
  }
  std::vector<std::uint32_t> by_count(place_texts.size());
  for (std::uint32_t k = 0; k < by_count.size(); ++k) by_count[k] = k;
  std::stable_sort(by_count.begin(), by_count.end(), [&](std::uint32_t a, std::uint32_t b) {
    return place_counts[a] > place_counts[b];
  });
  std::vector<std::uint32_t> place_rank(place_texts.size());
  for (std::uint32_t r = 0; r < by_count.size(); ++r) place_rank[by_count[r]] = r;

  std::string chunk;
  std::string name, previous;
  // The letter pages there are, in the order the index pages come.
  std::vector<char> letters;
  for (std::size_t l = 0; l < ged.alpha_usage.size(); ++l) {
    if (ged.alpha_usage[l] != 0) letters.push_back(l < 26 ? static_cast<char>('a' + l) : '0');
  }
  std::vector<std::uint32_t> mine;
  const auto add = [&mine](const std::vector<std::uint32_t>& ids) {
    mine.insert(mine.end(), ids.begin(), ids.end());
  };
  // Years are few: their words are kept by their number, and by their
  // length, as "0850" is no "850".
  std::vector<std::uint32_t> year_ids(2 * 10000, UINT32_MAX);
  const auto add_year = [&](Text date) {
    const std::string_view year = YearOf(Plain(Str(date), plain));
    if (year.empty()) return;
    std::size_t n = year.size() == 4 ? 10000 : 0;
    std::size_t value = 0;
    for (const char c : year) value = value * 10 + static_cast<std::size_t>(c - '0');
    n += value;
    std::uint32_t& id = year_ids[n];
    if (id == UINT32_MAX) id = table.Id(std::string(year));
    mine.push_back(id);
  };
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
      PrefetchText(ahead.birth_place);
      PrefetchText(ahead.death_place);
    }
    const Individual& p = PageModel::Sorted(k);
    // Only people with an entry of their own are on the index pages.
    if (!PageModel::Linkable(&p)) continue;

    // The name as the pages show it, of everyone; the rest only of those
    // whose dates are shown.
    mine.clear();
    add(part_of(p.surname).words);
    add(part_of(p.given_names).words);
    add(codes_of(p.surname).words);
    if (!Str(p.title).empty()) add(text_words(p.title));
    const bool hidden = model.DatesHidden(p);
    if (!hidden) {
      add_year(p.birth_date);
      add_year(p.death_date);
      for (const Text t : {model.BirthPlace(p), model.DeathPlace(p)}) {
        if (!Str(t).empty()) add(text_words(t));
      }
      for (std::int32_t f = 0; f < p.fams_count; ++f) {
        const Family* family = SpouseFamily(p, f);
        if (family == nullptr ||
            (Str(family->marriage_date).empty() && Str(family->marriage_place).empty()) ||
            model.DatesHidden(HusbandOf(*family), WifeOf(*family))) {
          continue;
        }
        add_year(family->marriage_date);
        const Text at = model.MarriagePlace(*family);
        if (!Str(at).empty()) add(text_words(at));
      }
    }
    std::sort(mine.begin(), mine.end());
    mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
    for (const std::uint32_t w : mine) table.people[w].push_back(count);

    if (Str(p.title).empty()) {
      // The common case, from the parts' own texts.
      const std::string& surname = parts[p.surname].shown;
      const std::string& given = parts[p.given_names].shown;
      name = surname;
      if (!surname.empty() && !given.empty()) name += ", ";
      name += given;
      if (name.empty()) name = kNoName;
    } else {
      name = ResultName(p);
    }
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
    if (s.years && !hidden) {
      chunk += YearOf(Plain(Str(p.birth_date), plain));
      chunk += ',';
      chunk += YearOf(Plain(Str(p.death_date), plain));
    } else {
      chunk += ',';
    }
    chunk += ',';
    // The birth place by its number, or nothing.
    const std::string_view at = shown_place(p);
    if (!at.empty()) AppendBase36(chunk, place_rank[place_ids.find(at)->second]);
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
    groups[WordKey(table.words[w])].push_back(w);
  }
  std::vector<Part> keys;
  for (auto& [key, words] : groups) {
    std::sort(words.begin(), words.end(),
              [&](std::uint32_t a, std::uint32_t b) { return table.words[a] < table.words[b]; });
    // A bucket of words of other scripts splits by their first character.
    MakePart(table, words, key, key[0] == '#' ? 0 : 2, keys);
  }

  // The places, as the person pages show them.
  std::string places;
  for (std::size_t r = 0; r < by_count.size(); ++r) {
    if (r % kPlaceChunk == 0) {
      AppendCall(places, "l", std::to_string(r / kPlaceChunk));
      places += '[';
    } else {
      places += ',';
    }
    places += '"';
    std::string shown;
    AppendWords(shown, Plain(place_texts[by_count[r]], plain));
    AppendJsString(places, shown);
    places += '"';
    if (r % kPlaceChunk == kPlaceChunk - 1 || r + 1 == by_count.size()) {
      places += "]);\n";
      WriteOrDie(dir / Format("search-l%lu.js", static_cast<unsigned long>(r / kPlaceChunk)),
                 places);
      places.clear();
    }
  }

  std::string index;
  AppendCall(index, "i", "");
  index += Format("{\"n\":%lu,\"c\":%ld,\"e\":%ld,\"b\":%d,\"l\":%lu,\"k\":[",
                  static_cast<unsigned long>(count), kSearchChunk, model.per_page(), kSearchBuckets,
                  static_cast<unsigned long>(kPlaceChunk));
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) index += ',';
    index += '"';
    AppendJsString(index, keys[k].key);
    index += '"';
  }
  index += "],\"f\":[";
  WriteParts(dir, keys, count, index);
  index += "]});\n";
  WriteOrDie(dir / "search-index.js", index);
  for (const char* script : {"search.js", "search-fold.js", "search-soundex.js"}) {
    WriteOrDie(dir / script, Asset(script));
  }
  if (s.write_page) {
    s.write_page(
        {"search.htm", PageWords(s.words.Translate("Search")),
         PageWords(s.words.Translate("Find a person of this site by name, place or year."))},
        SearchPageBody(letters, s.words));
  }
}

}  // namespace kinloom
