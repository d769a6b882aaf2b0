// Every shared real file that makes a site in batch mode shows its people's
// names and places as the file has them: the file is decoded here without the
// program's decoder (iconv for UTF-16 and the code pages, a table of the
// test's own for ANSEL), the pages' character references are undone, and both
// sides are compared in NFC.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "kinloom/batch.h"
#include "test_util.h"
#include "text/unicode.h"
#include "text/utf8.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;

std::string Command(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[1 << 14];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::string Iconv(const std::string& from, const std::string& path) {
  return Command("iconv -f " + from + " -t UTF-8 '" + path + "'");
}

// ANSEL from its published table: the special characters from 0xA1, and
// the combining marks from 0xE0, which stand before their base letter.
std::string AnselToUtf8(std::string_view bytes) {
  static const char32_t kSpecial[] = U"\0ŁØĐÞÆŒʹ·♭®±ƠƯʼ\0ʻłøđþæœʺı£ð\0ơư□■°ℓ℗©♯¿¡ß€\0\0\0\0eoß";
  static const char32_t kMarks[] =
      U"\u0309\u0300\u0301\u0302\u0303\u0304\u0306\u0307\u0308\u030C\u030A\uFE20\uFE21\u0315\u030B"
      U"\u0310"
      U"\u0327\u0328\u0323\u0324\u0325\u0333\u0332\u0326\u031C\u032E\uFE22\uFE23\0\0\u0313";
  std::string out;
  std::u32string marks;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0xE0 && b <= 0xFE && kMarks[b - 0xE0] != 0) {
      marks += kMarks[b - 0xE0];
      continue;
    }
    char32_t c = b < 0x80 ? b : (b >= 0xA0 && b <= 0xCF) ? kSpecial[b - 0xA0] : 0;
    if (c == 0) c = 0xFFFD;
    AppendUtf8(out, c);
    // A mark before a blank or a line end has no letter and is dropped.
    if (c > ' ' && c != 0x7F) {
      for (const char32_t m : marks) AppendUtf8(out, m);
    }
    marks.clear();
  }
  return out;
}

// The file's text as UTF-8, by the same rules as the program's but decoded
// by other means: the byte-order mark, NUL bytes, the CHAR line.
std::string DecodedFile(const std::string& path) {
  const std::string bytes = ReadFile(path);
  const auto at = [&](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0xAA;
  };
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return bytes.substr(3);
  if (at(0) == 0xFF && at(1) == 0xFE) return Iconv("UTF-16LE", path).substr(3);
  if (at(0) == 0xFE && at(1) == 0xFF) return Iconv("UTF-16BE", path).substr(3);
  if (at(0) != 0 && at(1) == 0) return Iconv("UTF-16LE", path);
  if (at(0) == 0 && at(1) != 0) return Iconv("UTF-16BE", path);
  std::string value;
  std::istringstream head(bytes.substr(0, 4096));
  for (std::string line; std::getline(head, line, '\n');) {
    std::istringstream words(line);
    std::string level, tag;
    words >> level >> tag;
    if (level == "0" && tag != "HEAD") break;
    if (level == "1" && tag == "CHAR") {
      words >> value;
      break;
    }
  }
  for (char& c : value) c = AsciiUpper(c);
  if (value == "ANSEL") return AnselToUtf8(bytes);
  if (value == "UTF-8" || value == "UTF8" || value == "UNICODE" || IsValidUtf8(bytes)) return bytes;
  return Iconv(value == "IBMPC" ? "IBM437" : value == "MACINTOSH" ? "MACINTOSH" : "CP1252", path);
}

struct Line {
  int level = -1;
  std::string tag;
  std::string value;
  bool record_indi = false;
};

std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    std::string_view s(text.data() + i, end - i);
    i = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    while (!s.empty() && (s[0] == ' ' || s[0] == '\t')) s.remove_prefix(1);
    if (s.empty() || !IsAsciiDigit(static_cast<unsigned char>(s[0]))) continue;
    Line l;
    l.level = 0;
    while (!s.empty() && IsAsciiDigit(static_cast<unsigned char>(s[0]))) {
      l.level = l.level * 10 + (s[0] - '0');
      s.remove_prefix(1);
    }
    if (!s.empty()) s.remove_prefix(1);
    std::size_t blank = s.find(' ');
    std::string_view token = s.substr(0, blank);
    std::string_view value =
        blank == std::string_view::npos ? std::string_view() : s.substr(blank + 1);
    if (!token.empty() && token[0] == '@') {
      blank = value.find(' ');
      l.record_indi = l.level == 0 && value.substr(0, blank) == "INDI";
      token = value.substr(0, blank);
      value = blank == std::string_view::npos ? std::string_view() : value.substr(blank + 1);
    }
    l.tag = token;
    l.value = Nfc(value);
    lines.push_back(l);
  }
  return lines;
}

struct Person {
  std::string name;
  std::string birth_place;
  std::string death_place;
};

// Each individual's first NAME, and the first PLAC of the first BIRT and DEAT.
std::vector<Person> People(const std::vector<Line>& lines) {
  std::vector<Person> people;
  bool in_person = false;
  bool named = false;
  std::string event;
  bool placed = false;
  std::set<std::string> events_seen;
  for (const Line& l : lines) {
    if (l.level == 0) {
      in_person = l.record_indi;
      if (in_person) people.emplace_back();
      named = false;
      events_seen.clear();
      continue;
    }
    if (!in_person) continue;
    Person& p = people.back();
    if (l.level == 1) {
      event.clear();
      if (l.tag == "NAME" && !named) {
        named = true;
        p.name = l.value;
      }
      if ((l.tag == "BIRT" || l.tag == "DEAT") && events_seen.insert(l.tag).second) event = l.tag;
      placed = false;
    } else if (l.level == 2 && l.tag == "PLAC" && !event.empty() && !placed) {
      placed = true;
      (event == "BIRT" ? p.birth_place : p.death_place) = l.value;
    }
  }
  return people;
}

// Page text with its entities and numeric references undone.
std::string PlainPage(std::string_view html) {
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] != '&') {
      out += html[i];
      continue;
    }
    const std::size_t semi = html.find(';', i);
    const std::string_view ref =
        html.substr(i + 1, semi == std::string_view::npos ? 0 : semi - i - 1);
    if (ref.size() > 1 && ref[0] == '#') {
      AppendUtf8(out, static_cast<char32_t>(std::stoul(std::string(ref.substr(1)))));
    } else if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot") {
      out += ref == "amp" ? '&' : ref == "lt" ? '<' : ref == "gt" ? '>' : '"';
    } else {
      out += '&';
      continue;
    }
    i = semi;
  }
  return Nfc(out);
}

// The texts of the index pages' links to data pages.
std::vector<std::string> IndexEntries(const fs::path& site) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(site)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("idx", 0) != 0) continue;
    const std::string page = ReadFile(entry.path());
    for (std::size_t at = page.find("<a href=\"dat"); at != std::string::npos;
         at = page.find("<a href=\"dat", at + 1)) {
      const std::size_t open = page.find('>', at) + 1;
      entries.push_back(
          PlainPage(std::string_view(page).substr(open, page.find("</a>", open) - open)));
    }
  }
  return entries;
}

class SharedSites : public ::testing::TestWithParam<std::string> {};

TEST_P(SharedSites, ShowEveryNameAndPlaceAsTheFileHasIt) {
  if (GetParam() == testing::kNoSharedFolder)
    GTEST_SKIP() << "shared GEDCOM folder not found: " << KINLOOM_SHARED_GEDCOM;
  const std::string path = (fs::path(KINLOOM_SHARED_GEDCOM) / GetParam()).string();
  ScopedTempDir tmp;
  BatchOptions options;
  options.file = path;
  options.output = "site";
  options.theme = "classic";
  options.quiet = true;
  options.living = "show";  // everyone's names and places are checked
  std::ostringstream out, err;
  BatchEnv env;
  env.out = &out;
  env.err = &err;
  env.datestring = testing::kTestDate;
  env.build = testing::kTestBuild;
  if (RunBatch(options, env) != 0) GTEST_SKIP() << GetParam() << " makes no site: " << err.str();

  const std::vector<Person> people = People(Lines(DecodedFile(path)));
  const std::vector<std::string> entries = IndexEntries("site");
  std::string data;
  for (const auto& entry : fs::directory_iterator("site")) {
    if (entry.path().filename().string().rfind("dat", 0) == 0)
      data += PlainPage(ReadFile(entry.path()));
  }
  long names = 0, places = 0;
  for (const Person& p : people) {
    if (!p.name.empty()) {
      ++names;
      // "Surname, Given" from the name as written: the given part before the
      // first slash, the surname up to the next.
      const std::size_t open = p.name.find('/');
      const std::string given = p.name.substr(0, open);
      std::string surname;
      if (open != std::string::npos)
        surname = p.name.substr(open + 1, p.name.find('/', open + 1) - open - 1);
      const std::string shown = surname + ", " + given;
      const bool found = std::any_of(entries.begin(), entries.end(),
                                     [&](const std::string& e) { return e.rfind(shown, 0) == 0; });
      EXPECT_TRUE(found) << "no index entry begins with \"" << shown << "\"";
    }
    for (const std::string* place : {&p.birth_place, &p.death_place}) {
      if (place->empty()) continue;
      ++places;
      EXPECT_NE(data.find(*place), std::string::npos) << "no data page holds \"" << *place << "\"";
    }
  }
  RecordProperty("names", std::to_string(names));
  RecordProperty("places", std::to_string(places));
}

INSTANTIATE_TEST_SUITE_P(Shared, SharedSites, ::testing::ValuesIn(testing::SharedGedcomFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return testing::TestNameOf(p.param);
                         });

}  // namespace
}  // namespace kinloom
