#pragma once

// Report tests start from loaded GEDCOM text and then fill in by hand what the
// processing steps would leave behind (names, entries, sort order), so that
// every page can be checked on its own against bytes worked out by hand.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/kinloom.h"
#include "test_util.h"
#include "utils/idindex.h"
#include "utils/strings.h"
#include "utils/writer.h"

namespace kinloom::testing {

// Each '\n' of the text as the two bytes a report file holds.
inline std::string Crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A page head under the default settings (no colours, no image).
inline std::string PlainHead(std::string_view title) {
  std::string t(title);
  return "<html><head>\n<title>" + t + "</title>\n</head><body>\n<center><h2>" + t +
         "</h2></center>\n<hr size=4 width=\"80%\">\n";
}
inline constexpr std::string_view kTail = "</body></html>\n";
inline constexpr std::string_view kRule = "<hr size=4 width=\"80%\">\n";
inline constexpr std::string_view kBackToIndex =
    "<center><h3><a href=\"index.htm\">Back to Main Page</a></h3></center>\n";

inline Individual& Indi(std::string_view id) {
  const RecordRef* r = HashLookup(id);
  if (r == nullptr || r->kind != 'I') throw std::runtime_error("no individual " + std::string(id));
  return ged.individual[static_cast<std::size_t>(r->pos)];
}
inline Family& Fam(std::string_view id) {
  const RecordRef* r = HashLookup(id);
  if (r == nullptr || r->kind != 'F') throw std::runtime_error("no family " + std::string(id));
  return ged.family[static_cast<std::size_t>(r->pos)];
}

// Sets the split name of a person directly; the key follows the usual forms
// (surname first, "~" when the surname does not begin with a letter).
inline void SetName(Individual& p, std::string_view surname, std::string_view given,
                    std::string_view title = "") {
  p.surname = AddNamePart(surname);
  p.given_names = AddNamePart(given);
  p.title = allocstr(title);
  std::string key;
  if (surname.empty()) {
    key = "~ " + std::string(given);
  } else if (IsAsciiLetter(static_cast<unsigned char>(surname[0]))) {
    key = std::string(surname) + " " + std::string(given);
  } else {
    key = "~" + std::string(surname) + " " + std::string(given);
  }
  for (char& c : key) c = AsciiUpper(c);
  p.sort_key = allocstr(key);
  const unsigned char first = static_cast<unsigned char>(key[0]);
  ged.alpha_usage[IsAsciiLetter(first) ? static_cast<std::size_t>(AsciiUpper(key[0]) - 'A') : 26] =
      1;
}

// A plain split of ASCII NAME values for every valid person: given names up
// to the first slash, surname between the slashes, the rest as the title.
inline void SplitAsciiNames() {
  for (Individual& p : ged.individual) {
    if (p.valid != 'Y') continue;
    const std::string_view name = Str(p.name);
    const std::size_t s1 = name.find('/');
    const std::string_view given = name.substr(0, s1);
    std::string_view surname;
    std::string title(Str(p.title));
    if (s1 != std::string_view::npos) {
      const std::size_t s2 = name.find('/', s1 + 1);
      surname = name.substr(s1 + 1, s2 == std::string_view::npos ? s2 : s2 - s1 - 1);
      if (s2 != std::string_view::npos) title += std::string(name.substr(s2 + 1));
    }
    SetName(p, surname, given, title);
    if (name.empty()) p.valid = 'N';
  }
}

// Makes the person the head of entry e.
inline void Head(std::string_view id, long e) {
  Individual& p = Indi(id);
  ged.page_location[static_cast<std::size_t>(e)] = p.index;
  p.page = static_cast<std::int32_t>(e);
  p.placement = 'N';
  ged.pctr = std::max(ged.pctr, e + 1);
}
inline void ShowIn(std::string_view id, long e) {
  Indi(id).page = static_cast<std::int32_t>(e);
}

// Valid persons in sort-key order (equal keys keep table order).
inline void SortByKey() {
  ged.SortCtr = 0;
  for (const Individual& p : ged.individual) {
    if (p.valid == 'Y') ged.individual_sort[static_cast<std::size_t>(ged.SortCtr++)] = p.index;
  }
  std::stable_sort(ged.individual_sort.begin(), ged.individual_sort.begin() + ged.SortCtr,
                   [](std::int32_t a, std::int32_t b) {
                     return Str(ged.individual[static_cast<std::size_t>(a)].sort_key) <
                            Str(ged.individual[static_cast<std::size_t>(b)].sort_key);
                   });
}

// What the fragment writers put into a page, without any frame.
inline std::string Written(const std::function<void(CrlfWriter&)>& write) {
  const std::filesystem::path path = "fragment.out";
  {
    CrlfWriter w(std::fopen(path.c_str(), "wb"));
    write(w);
    w.Close();
  }
  return ReadFile(path);
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRun();
    std::filesystem::create_directory("html");
  }
  // Loads the GEDCOM text (an ASCII header is put before it) and splits names.
  void Load(std::string_view records) {
    LoadGedcomText("0 HEAD\n1 CHAR ASCII\n" + std::string(records) + "0 TRLR\n");
    SplitAsciiNames();
  }
  // One person per NAME value, identifiers I0, I1, ... in that order, and
  // one family; names split, sorted by key.
  void LoadNames(std::initializer_list<std::string_view> names) {
    std::string text;
    int k = 0;
    for (std::string_view name : names) {
      text += "0 @I" + std::to_string(k++) + "@ INDI\n1 NAME " + std::string(name) + "\n";
    }
    Load(text + "0 @F1@ FAM\n");
    SortByKey();
  }
  // The names of the files in html/, sorted.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("html")) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Html(std::string_view file) { return ReadFile(std::filesystem::path("html") / file); }
  bool Exists(std::string_view file) {
    return std::filesystem::exists(std::filesystem::path("html") / file);
  }

  ScopedTempDir dir_;  // constructed before SetUp creates html/ in it
};

}  // namespace kinloom::testing
