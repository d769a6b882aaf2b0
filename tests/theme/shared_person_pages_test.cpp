// Every person of every shared real file gets a page, and the page shows what
// their record holds: every name, every fact's label, value, date in words
// and place, the first line of every note, and one footnote per citation,
// with no id given twice.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dates/gedcom_date.h"
#include "places/place_text.h"
#include "records/note_text.h"
#include "test_util.h"
#include "text/controls.h"
#include "text/decode.h"
#include "text/escape.h"
#include "theme/page_site.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;

using testing::kNoSharedFolder;

std::vector<std::string> SharedFiles() {
  return testing::SharedGedcomPaths();
}
std::string Decoded(const fs::path& path) {
  return testing::DecodedFile(path);
}

// What a page must hold, and what was missing from it.
class Expectations {
 public:
  // Keeps a reference to the page, so the HTML must outlive this object. Misses are collected
  // instead of failing at once, which lets the test add them up by kind over a whole file.
  Expectations(const std::string& html, std::string who) : html_(html), who_(std::move(who)) {}

  // Looks for the text anywhere in the page, escaped the way the page escapes it. An empty text
  // expects nothing and is not counted as looked for.
  void Text(const std::string& kind, std::string_view plain) {
    if (plain.empty()) return;
    ++looked_[kind];
    // The page leaves out control characters, as every page does.
    long dropped = 0;
    std::string escaped;
    AppendUtf8Html(escaped, DropControls(plain, &dropped));
    if (html_.find(escaped) != std::string::npos) return;
    ++missing_[kind];
    if (examples_.size() < 10) examples_.push_back(who_ + ": " + kind + " \"" + escaped + "\"");
  }

  // A note's first line with text, up to any web address it holds (which
  // the page turns into a link).
  void Note(const RecordNote& n) {
    // A note whose record is missing has no text to expect.
    if (n.missing) return;
    const std::string text = n.html ? PlainNoteText(n.text) : n.text;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string_view line = std::string_view(text).substr(at, end - at);
      line = line.substr(0, line.find("http"));
      if (line.find_first_not_of(" \t") != std::string_view::npos) {
        Text("note", line);
        return;
      }
      at = end + 1;
    }
  }
  void Notes(const std::vector<RecordNote>& notes) {
    for (const RecordNote& n : notes) Note(n);
  }
  void Cites(const std::vector<Citation>& citations) {
    // The running total is what the test later compares with the number of footnotes, so every
    // holder of citations has to pass through here.
    citations_ += citations.size();
    for (const Citation& c : citations) Notes(c.notes);
  }

  std::size_t citations() const { return citations_; }
  std::map<std::string, long> looked_, missing_;
  std::vector<std::string> examples_;

 private:
  const std::string& html_;
  std::string who_;
  std::size_t citations_ = 0;
};

// Moves on by one character after each match, so overlapping matches would count separately; the
// tags searched for here cannot overlap themselves.
std::size_t Count(const std::string& s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

class SharedPersonPagesTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SharedPersonPagesTest, EveryPersonsPageShowsTheirWholeRecord) {
  // This parameter stands for an absent folder, which skips the test instead of failing it.
  if (GetParam() == kNoSharedFolder) {
    GTEST_SKIP() << "shared GEDCOM folder not found beside " << KINLOOM_SHARED_GEDCOM;
  }
  const testing::FileSite site(Decoded(fs::path(KINLOOM_SHARED_GEDCOM).parent_path() / GetParam()));
  const RecordIndex& index = site.index();
  // Individuals with and without an identifier are counted separately, and either kind is enough
  // to go on.
  if (index.count(RecordKind::kIndi) + index.unidentified_count(RecordKind::kIndi) == 0) {
    GTEST_SKIP() << GetParam() << " holds no individual";
  }
  std::map<std::string, long> looked, missing;
  std::vector<std::string> examples;
  // Goes by position, not by identifier, so individuals without an xref get a page too.
  for (std::size_t r = 0; r < index.size(); ++r) {
    if (index.kind(r) != RecordKind::kIndi) continue;
    const PersonRecord p = ExtractPerson(site.store().Read(r), site.store().Lookup());
    // The page is made from the same PersonRecord that the expectations are read from, so what is
    // tested is the step from record to page.
    const RecordPage page = site.Person(p);
    const std::string& html = page.body;
    Expectations want(html, GetParam() + " @" + p.xref + "@");
    for (const PersonName& n : p.names) {
      want.Text("name", DisplayName(n.value));
      want.Notes(n.notes);
      want.Cites(n.citations);
    }
    for (const Alias& a : p.aliases) {
      // An alias that points to a person has no text of its own to look for, but its notes and
      // citations still count.
      if (a.person.empty()) want.Text("alias", DisplayName(a.text));
      want.Notes(a.notes);
      want.Cites(a.citations);
    }
    for (const Title& t : p.titles) {
      want.Text("title", t.value);
      want.Notes(t.notes);
      want.Cites(t.citations);
    }
    for (const Fact& f : p.facts) {
      want.Text("fact label", f.label);
      // "Y" merely states that an event happened. A value with a web address is passed over
      // because the page may split it with a link, and only the first line is looked up because a
      // line break becomes markup.
      if (f.value != "Y" && f.value.find("http") == std::string::npos) {
        want.Text("fact value", std::string_view(f.value).substr(0, f.value.find('\n')));
      }
      // A phrase without a date is still a date to show, so either one is enough.
      if (!f.date.empty() || !f.date_phrase.empty()) {
        want.Text("fact date",
                  WriteDate(ParseGedcomDate(f.date, f.date_phrase), EnglishDateWords()));
      }
      want.Text("fact place", CleanPlace(f.place));
      want.Notes(f.notes);
      want.Cites(f.citations);
    }
    for (const ParentFamily& f : p.parents) {
      want.Notes(f.notes);
      want.Cites(f.citations);
    }
    for (const SpouseFamily& f : p.families) {
      want.Notes(f.notes);
      want.Cites(f.citations);
    }
    for (const Association& a : p.associations) {
      want.Notes(a.notes);
      want.Cites(a.citations);
    }
    want.Notes(p.notes);
    want.Cites(p.citations);
    // Each citation needs one mark in the text and one entry in the list. Comparing both counts
    // catches a mark without a footnote and a footnote without a mark.
    EXPECT_EQ(Count(html, "<sup class=\"kl-ref\">"), want.citations()) << p.xref;
    EXPECT_EQ(Count(html, "<li id=\"kl-cite-"), want.citations()) << p.xref;
    std::set<std::string> ids;
    // The pattern is five characters long, so the value starts at at + 5 and runs to the next
    // quote. Its leading space keeps out attributes whose names merely end in "id".
    for (std::size_t at = html.find(" id=\""); at != std::string::npos;
         at = html.find(" id=\"", at + 1)) {
      const std::size_t end = html.find('"', at + 5);
      // insert reports false for a value already in the set, which is how a repeated id shows up.
      EXPECT_TRUE(ids.insert(html.substr(at + 5, end - at - 5)).second)
          << p.xref << " id " << html.substr(at + 5, end - at - 5);
    }
    for (const auto& [k, n] : want.looked_) looked[k] += n;
    for (const auto& [k, n] : want.missing_) missing[k] += n;
    for (const std::string& e : want.examples_) {
      // Capped again for the whole file, as each person can bring up to ten examples.
      if (examples.size() < 10) examples.push_back(e);
    }
  }
  for (const std::string& e : examples) ADD_FAILURE() << e;
  for (const auto& [kind, n] : looked) {
    // A kind without misses is not in the map yet; the lookup adds it as 0, which is the value
    // expected.
    EXPECT_EQ(missing[kind], 0) << missing[kind] << " of " << n << " " << kind << " missing";
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, SharedPersonPagesTest, ::testing::ValuesIn(SharedFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so "a-b.ged" becomes "a_b_ged". Names must also be unique, so
                           // two files that differ only in punctuation would clash.
                           std::string n;
                           for (const char c : p.param) {
                             n += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                          (c >= '0' && c <= '9')
                                      ? c
                                      : '_';
                           }
                           return n;
                         });

}  // namespace
}  // namespace kinloom
