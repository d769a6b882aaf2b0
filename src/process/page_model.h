#pragma once

// What every page form reads of the sorted people, decided once after the
// sort: the address of each entry, who can be linked, what of a person or a
// family is hidden, the index letters, the sorted order and the surname runs
// with the identifiers that mark them on the index pages. The classic pages
// of both fronts, the modern pages, the search, both gendex.txt forms and
// the sitemap all ask here, so that no two of them can disagree.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/kinloom.h"

namespace kinloom {

// Where an entry is: "dat<file>.htm#<anchor>".
struct EntryAddress {
  long file = 0;
  long anchor = 0;
};

struct SurnameRun {
  long first = 0;  // position in the sorted order of its first member
  long count = 0;
  char letter = '0';   // its index page: 'a' to 'z' (idxa.htm ...), '0' (idx0.htm)
  std::string anchor;  // its identifier there; empty for people without a surname
};

// How the sorted people fall into surname runs.
enum class RunRule {
  // The surname as stored, ASCII case aside; its identifier is the surname in
  // lower case, as the dialogue's pages have always had it.
  kStoredSurname,
  // The written surname of the sort key (BreakWrittenNames); identifiers are
  // ASCII and unique on the site.
  kWrittenSurname,
};

struct ModelRules {
  RunRule runs = RunRule::kStoredSurname;
  // The privacy hides the places of the living besides their dates.
  bool hide_living_places = false;
};

// Who the privacy hides, by slot of ged.individual. Empty: the dialogue's
// reckoning, from the living flag of each person under its privacy setting.
using HiddenPeople = std::vector<bool>;

class PageModel {
 public:
  // Reads ged after the sort and the settings of the run.
  // given_names_hidden: hidden people are shown by their surname alone, with
  // "Living" for their given names.
  explicit PageModel(const ModelRules& rules, HiddenPeople hidden = {},
                     bool given_names_hidden = false);

  // The sorted order: the people on the index pages, k from 0 to people() - 1.
  long people() const { return ged.SortCtr; }
  static const Individual& Sorted(long k) {
    return ged
        .individual[static_cast<std::size_t>(ged.individual_sort[static_cast<std::size_t>(k)])];
  }

  // The family-group entries, e from 0 to entries() - 1, per_page() to a file.
  long entries() const { return ged.pctr; }
  long per_page() const { return per_page_; }
  static const Individual& HeadOf(long e) {
    return ged.individual[static_cast<std::size_t>(ged.page_location[static_cast<std::size_t>(e)])];
  }
  EntryAddress EntryOf(long e) const { return {e / per_page_, e % per_page_}; }
  // Data files there are, and the first entry of each.
  long files() const { return (entries() + per_page_ - 1) / per_page_; }
  long FirstOfFile(long file) const { return file * per_page_; }
  bool EndsFile(long e) const { return EntryOf(e).anchor == per_page_ - 1; }
  // The entry that shows the person, for a linkable one.
  EntryAddress AddressOf(const Individual& p) const { return EntryOf(p.page); }
  // The entry that shows the family: its husband's, else its wife's; a
  // family of nobody linkable has none (file -1).
  EntryAddress AddressOf(const Family& f) const;
  // "dat<file>.htm", and "dat<file>.htm#<anchor>" appended.
  static std::string DataFile(long file);
  static void AppendHref(std::string& out, EntryAddress a);

  // The loaded person or family with the identifier (without '@'), or
  // nullptr.
  static const Individual* PersonWithId(std::string_view xref);
  static const Family* FamilyWithId(std::string_view xref);

  // Only somebody loaded, named or not, with an entry of his own is linked
  // to or listed.
  static bool Linkable(const Individual* p) {
    return p != nullptr && p->valid == 'Y' && p->page >= 0;
  }
  // Whether the site withholds everything of the person but the name and
  // the links: no date, place, age, fact, note, citation or life year; and of
  // a family, whether a spouse is so withheld, and with it every fact of the
  // family. Every page form that shows more than the tables hold asks here.
  // Without a decision of the privacy (the dialogue's runs): a person taken
  // to be living while the privacy is asked for.
  bool Hidden(const Individual& p) const;
  bool Hidden(const Family& f) const;
  bool GivenNamesHidden() const { return given_names_hidden_; }
  // The same answer where a date would stand, and for a family of these
  // spouses: the dialogue's pages put their marker there.
  bool DatesHidden(const Individual& p) const { return Hidden(p); }
  bool DatesHidden(const Individual* husband, const Individual* wife) const {
    return (husband != nullptr && Hidden(*husband)) || (wife != nullptr && Hidden(*wife));
  }
  // The places, absent where hidden.
  Text BirthPlace(const Individual& p) const { return PlacesHidden(p) ? Text{} : p.birth_place; }
  Text DeathPlace(const Individual& p) const { return PlacesHidden(p) ? Text{} : p.death_place; }
  Text MarriagePlace(const Family& f) const;

  // The index page a person is listed on ("idx%c.htm"): the first character of
  // the sort key when it is an ASCII letter, lower-cased, else '0'.
  static char IndexLetter(const Individual& p);
  static std::string LetterFile(char letter);
  // The index page that lists sorted person k of run: by the stored surname
  // each person's own, by the written surname the page of the run's first.
  char ListedOn(const SurnameRun& run, long k) const {
    return letter_per_run_ ? run.letter : IndexLetter(Sorted(k));
  }

  const std::vector<SurnameRun>& runs() const { return runs_; }
  // People on each index page, 'a' to 'z' then '0', by the written surname
  // rule (zero by the other).
  const std::array<long, 27>& letter_people() const { return letter_people_; }

 private:
  static bool Living(const Individual* p) { return p != nullptr && p->deceased == 'N'; }
  bool PlacesHidden(const Individual& p) const { return hide_places_ && Living(&p); }

  HiddenPeople hidden_;
  bool given_names_hidden_ = false;
  long per_page_ = 20;
  bool private_ = false;
  bool hide_places_ = false;
  bool letter_per_run_ = false;
  std::vector<SurnameRun> runs_;
  std::array<long, 27> letter_people_{};
};

// Slot of a letter page in letter_people().
inline std::size_t LetterSlot(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<std::size_t>(letter - 'a') : 26;
}

}  // namespace kinloom
