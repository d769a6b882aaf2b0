/*
 * Writes one HTML page for each person who has a page address and one for each source record, and
 * warns of dates that could not be read. The sources are listed first, because a person's page
 * links to them by path and title. Writing the persons' pages then notes in each source's entry
 * who cites it, and the sources' pages are written last from those notes. Links between people
 * come from the joined tables in ged, while names, facts and citations are read from the record
 * store. Both kinds of page go through one set of lookup functions and one routine that frames and
 * saves them.
 */
#include "theme/person_pages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/kinloom.h"
#include "diag/warnings.h"
#include "frame/site_frame.h"
#include "i18n/placeholders.h"
#include "media/media_publisher.h"
#include "process/person_addresses.h"
#include "process/record_privacy.h"
#include "records/run_records.h"
#include "records/source_record.h"
#include "theme/person_page.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

namespace fs = std::filesystem;

const Individual* PersonOf(std::string_view xref) {
  return PageModel::PersonWithId(xref);
}

const Family* FamilyOf(std::string_view xref) {
  return PageModel::FamilyWithId(xref);
}

// The level-1 UID (or _UID) of a record, trimmed; empty without one.
std::string UidOf(const RecordTree& tree) {
  if (tree.empty()) return {};
  // The first UID that is not blank wins, so an empty UID line does not hide a filled one after
  // it.
  for (const int k : tree.Children(tree.root())) {
    const std::string_view tag = tree.Tag(k);
    if (tag != "UID" && tag != "_UID") continue;
    std::string_view v = tree.Value(k);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    if (!v.empty()) return std::string(v);
  }
  return {};
}

// What the words of the date warnings name each kind by.
const char* ProblemWords(DateProblem p) {
  switch (p) {
  case DateProblem::kNotADate: return "without a date in them";
  case DateProblem::kIncomplete: return "with a part missing";
  case DateProblem::kImpossible: return "of days that do not exist";
  case DateProblem::kBadDualYear: return "with a dual year that is not the next year";
  case DateProblem::kUnknownWord: return "with a word that is no month or keyword";
  case DateProblem::kNumericDate: return "of digits in an order that is a guess";
  case DateProblem::kTextAfterDate: return "with text after the date";
  // A kind without words here is left out of the warnings, even if it was counted.
  default: return nullptr;
  }
}

// A source and its citers. The two lists grow while the persons' pages are written and may hold
// the same position many times; they are sorted, freed of doubles and emptied when the source's
// own page is written.
struct SourceEntry {
  // Position in the record index, by which the record is read again when needed instead of being
  // kept in memory.
  std::size_t record = 0;
  std::string xref;
  std::string page;
  std::string title;
  std::vector<std::uint32_t> people;    // ged.individual positions
  std::vector<std::uint32_t> families;  // ged.family positions
};

// Holds references to the model, directory, records and options, which must outlive it. The
// functions in links_ capture this, so an object of this class must not be copied or moved: the
// copy's links would still use the old object.
class RecordPageWriter {
 public:
  RecordPageWriter(const fs::path& dir, const PageModel& model, const PersonDirectory& people,
                   const RunRecords& records, const ModernOptions& options,
                   const MediaPublisher* media)
      : dir_(dir),
        model_(model),
        people_(people),
        store_(records.Store()),
        records_(records),
        options_(options) {
    // The same for all pages, so every person's and source's path must lie exactly two folders
    // below the root.
    links_.root = "../../";
    links_.person = [this](std::string_view xref) { return Linked(xref); };
    links_.family = [](std::string_view xref) -> std::optional<LinkedFamily> {
      const Family* f = FamilyOf(xref);
      if (f == nullptr) return std::nullopt;
      LinkedFamily linked;
      linked.husband = Str(f->husband);
      linked.wife = Str(f->wife);
      for (std::int32_t k = 0; k < f->child_count; ++k)
        linked.children.emplace_back(Str(Child(*f, k)));
      return linked;
    };
    // Finds nothing until FindSources has filled source_of_.
    links_.source = [this](std::string_view xref) -> std::optional<LinkedSource> {
      const auto it = source_of_.find(std::string(xref));
      if (it == source_of_.end()) return std::nullopt;
      const SourceEntry& s = sources_[it->second];
      return LinkedSource{s.page, s.title};
    };
    links_.repository = [this](std::string_view xref) -> std::optional<RepositoryRecord> {
      const RecordTree tree = store_.Find(xref);
      // A pointer may lead to a record of another kind, which must not be read as a repository.
      if (tree.empty() || tree.Tag(tree.root()) != "REPO") return std::nullopt;
      return ExtractRepository(tree, store_.Lookup());
    };
    // The value of the problem is the index, so it must stay below the size of unread_.
    links_.unread_date = [this](DateProblem p) { ++unread_[static_cast<std::size_t>(p)]; };
    if (media != nullptr) {
      links_.media = [media](const std::vector<MediaReference>& refs) {
        std::vector<ShownMedia> shown;
        std::set<std::string> addresses;  // one file linked twice is shown once
        for (const MediaReference& ref : refs) {
          std::optional<ShownMedia> m = media->Find(ref);
          // The insert fails for an address already in the set, which drops the repeat. Media
          // without an address cannot be compared and are all kept. The set lives for one call, so
          // a file may appear again in another list.
          if (!m || (!m->address.empty() && !addresses.insert(m->address).second)) continue;
          shown.push_back(std::move(*m));
        }
        return shown;
      };
    }
  }

  void FindSources();
  void PersonPages();
  std::vector<std::string> SourcePages();
  void Warn(Warnings& warnings) const;

 private:
  std::optional<LinkedPerson> Linked(std::string_view xref) const {
    const Individual* p = PersonOf(xref);
    if (p == nullptr) return std::nullopt;
    return Linked(*p);
  }
  LinkedPerson Linked(const Individual& p) const {
    LinkedPerson linked;
    linked.address = people_.PageOf(p);
    linked.name = DisplayName(Str(p.name));
    linked.shown = !model_.DatesHidden(p);
    // Years are not even looked up for a hidden person, so no page can write them by mistake.
    if (linked.shown) linked.years = std::string(people_.Years(p));
    linked.birth_family = Str(p.famc);
    for (std::int32_t k = 0; k < p.fams_count; ++k)
      linked.spouse_families.emplace_back(Str(Fams(p, k)));
    return linked;
  }
  void Cited(const PersonRecord& person, std::uint32_t individual);
  void CitedBy(const std::vector<Citation>& citations, std::uint32_t individual,
               std::string_view family);
  void Write(const std::string& file, const RecordPage& page);

  fs::path dir_;
  const PageModel& model_;
  const PersonDirectory& people_;
  const RecordStore store_;
  const RunRecords& records_;
  const ModernOptions& options_;
  PersonLinks links_;
  std::vector<SourceEntry> sources_;
  // Identifier to position in sources_, which no longer grows once these positions are taken.
  std::unordered_map<std::string, std::size_t> source_of_;
  std::array<long, 16> unread_{};
  // Only the presence of a key counts; the value is not read.
  std::map<std::string, bool> folders_;  // made already
  // The page being built, kept between pages so that its memory is used again.
  std::string bytes_;
};

// The file is a path from the site's root and must contain a slash: "a/b/c.html" gives the folder
// "a/b", while a bare name would itself be taken for the folder.
void RecordPageWriter::Write(const std::string& file, const RecordPage& page) {
  const std::string folder = file.substr(0, file.rfind('/'));
  // The emplace succeeds only the first time a folder is seen, so the disk is asked once for each
  // folder and not once for each page.
  if (folders_.emplace(folder, true).second) {
    std::error_code ec;
    fs::create_directories(dir_ / folder, ec);
    if (ec) {
      Die(1, {Format("kinloom: cannot write %s: %s\n", (dir_ / folder).c_str(),
                     ec.message().c_str())});
    }
  }
  bytes_.clear();
  const ModernPage frame{file, page.title, page.description};
  AppendModernHead(bytes_, frame, options_);
  bytes_ += page.body;
  AppendModernTail(bytes_, {}, options_.words);
  WriteSiteFile(dir_ / file, bytes_);
}

void RecordPageWriter::FindSources() {
  const RecordIndex& index = records_.index;
  std::size_t unnamed = 0;
  // A UID that two sources share names neither.
  std::map<std::string, std::size_t> uid_count;
  // Runs parallel to sources_: uids[k] belongs to sources_[k]. An unreadable record is skipped
  // before either list grows, which keeps them in step.
  std::vector<std::string> uids;
  for (std::size_t r = 0; r < index.size(); ++r) {
    if (index.kind(r) != RecordKind::kSour) continue;
    const RecordTree tree = store_.Read(r);
    if (tree.empty()) continue;
    SourceEntry s;
    s.record = r;
    s.xref = std::string(tree.Xref(tree.root()));
    uids.push_back(UidOf(tree));
    if (!uids.back().empty()) ++uid_count[uids.back()];
    sources_.push_back(std::move(s));
  }
  for (std::size_t k = 0; k < sources_.size(); ++k) {
    SourceEntry& s = sources_[k];
    std::string_view uid = uids[k];
    // Needs the full count, hence a second loop. If two sources both carry UID "A1", its count is
    // 2 and each path is made from the source's own identifier instead.
    if (!uid.empty() && uid_count[uids[k]] > 1) uid = {};
    // Only sources with neither UID nor identifier are numbered; the others pass 0. For a source
    // S1 followed by two unnamed ones the positions are 0, 0 and 1.
    const std::size_t position = uid.empty() && s.xref.empty() ? unnamed++ : 0;
    s.page = SourcePagePath({uid, s.xref, position});
    // Where two sources share an identifier, the first keeps it and citations lead there. A source
    // without one gets a page but cannot be pointed to.
    if (!s.xref.empty()) source_of_.emplace(s.xref, k);
  }
  // The titles, which the citations show, once every source has its page.
  for (SourceEntry& s : sources_) {
    const SourceRecord record = ExtractSource(store_.Read(s.record), store_.Lookup());
    // With neither title nor abbreviation the title stays empty, and links to the source carry it
    // so.
    s.title = !record.title.empty()          ? record.title
              : !record.abbreviation.empty() ? record.abbreviation
                                             : std::string();
  }
}

// Notes one citer for each citation that points to a listed source. With an empty family the
// person is the citer; otherwise the fact belongs to that family, which is noted instead, and an
// unknown family notes nobody. Doubles are expected, since a family's fact can be met on the pages
// of both spouses.
void RecordPageWriter::CitedBy(const std::vector<Citation>& citations, std::uint32_t individual,
                               std::string_view family) {
  for (const Citation& c : citations) {
    if (!c.pointer || c.source.empty()) continue;
    const auto it = source_of_.find(c.source);
    if (it == source_of_.end()) continue;
    SourceEntry& s = sources_[it->second];
    if (family.empty()) {
      s.people.push_back(individual);
    } else if (const Family* f = FamilyOf(family)) {
      // The position in ged.family, by which SourcePages finds the family again.
      s.families.push_back(static_cast<std::uint32_t>(f->index));
    }
  }
}

// Expects the record after withholding, so that a source does not name someone for a fact their
// page leaves out. Only facts can belong to a family; every other citation counts for the person.
void RecordPageWriter::Cited(const PersonRecord& p, std::uint32_t individual) {
  for (const PersonName& n : p.names) CitedBy(n.citations, individual, {});
  for (const Alias& a : p.aliases) CitedBy(a.citations, individual, {});
  for (const Association& a : p.associations) CitedBy(a.citations, individual, {});
  for (const Title& t : p.titles) CitedBy(t.citations, individual, {});
  for (const Fact& f : p.facts) CitedBy(f.citations, individual, f.family);
  for (const ParentFamily& f : p.parents) CitedBy(f.citations, individual, {});
  for (const SpouseFamily& f : p.families) CitedBy(f.citations, individual, {});
  CitedBy(p.citations, individual, {});
}

// The record as the tables have joined its links: a family that names the
// person, or that the person names, from one side only is on the page as
// though both sides named it, with the spouse and children the tables hold.
void JoinTableLinks(PersonRecord& p, const Individual& ind) {
  // The other side of the couple: in a family of husband I1 and wife I2, I1 gets I2 and I2 gets
  // I1. Empty where the family has no other spouse.
  const auto spouse_of = [&ind](const Family& f) {
    const std::string_view husband = Str(f.husband);
    const std::string_view wife = Str(f.wife);
    return std::string(husband == Str(ind.id) ? wife : husband);
  };
  for (SpouseFamily& sf : p.families) {
    const Family* f = sf.family.empty() ? nullptr : PageModel::FamilyWithId(sf.family);
    if (f == nullptr) continue;
    if (sf.spouse.empty()) sf.spouse = spouse_of(*f);
    for (std::int32_t k = 0; k < f->child_count; ++k) {
      const std::string child(Str(Child(*f, k)));
      // The record's own children keep their order and the missing ones follow: I3, I5 in the
      // record and I5, I4 in the tables give I3, I5, I4.
      if (std::find(sf.children.begin(), sf.children.end(), child) == sf.children.end())
        sf.children.push_back(child);
    }
  }
  // The tables hold one parent family for each person; further ones in the record stay as they
  // were read.
  const std::string_view famc = Str(ind.famc);
  if (famc.empty()) return;
  const Family* f = PageModel::FamilyWithId(famc);
  if (f == nullptr) return;
  auto it = std::find_if(p.parents.begin(), p.parents.end(),
                         [famc](const ParentFamily& pf) { return pf.family == famc; });
  if (it == p.parents.end()) {
    ParentFamily joined;
    joined.family = std::string(famc);
    p.parents.push_back(std::move(joined));
    // The push_back may have moved the list, so the iterator is taken anew.
    it = p.parents.end() - 1;
  }
  // Fills gaps only, for a family found as well as for one just added; a parent the record gave is
  // kept.
  if (it->father.empty()) it->father = std::string(Str(f->husband));
  if (it->mother.empty()) it->mother = std::string(Str(f->wife));
}

void RecordPageWriter::PersonPages() {
  const RecordLookup lookup = store_.Lookup();
  std::vector<std::string> spouse_in;
  // The position i serves the table, the directory and the records alike. A negative count is
  // raised to 0 first, as its conversion to an unsigned type would give a huge one.
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(ged.NumIndivid, 0L)); ++i) {
    const std::string file = people_.PageOf(i);
    if (file.empty()) continue;
    const Individual& ind = ged.individual[i];
    spouse_in.clear();
    for (std::int32_t k = 0; k < ind.fams_count; ++k) spouse_in.emplace_back(Str(Fams(ind, k)));
    const RecordTree record = store_.Read(records_.PersonRecord(i));
    PersonRecord p = ExtractPerson(record, lookup, spouse_in);
    // Comes before withholding, so that links added from the tables pass through it too.
    JoinTableLinks(p, ind);
    const bool shown = !model_.DatesHidden(ind);
    if (shown) {
      WithholdFromPage(p, record, [this](std::string_view family) {
        const Family* f = FamilyOf(family);
        // An unknown family is not reported as hidden.
        return f != nullptr &&
               model_.DatesHidden(PersonOf(Str(f->husband)), PersonOf(Str(f->wife)));
      });
    } else if (model_.GivenNamesHidden()) {
      // The name handed over is the one in the tables, not the one in the record.
      KeepOnlyName(p, Str(ind.name));
    }
    Write(file, PersonPageContent(p, links_, shown, options_.date_words, options_.words));
    // A hidden person's page cites nothing, and no source names them.
    if (shown) Cited(p, static_cast<std::uint32_t>(i));
  }
}

// Needs the citers that PersonPages noted. Returns the paths in the order of sources_, with
// sources nobody cites among them.
std::vector<std::string> RecordPageWriter::SourcePages() {
  std::vector<std::string> files;
  const RecordLookup lookup = store_.Lookup();
  for (SourceEntry& s : sources_) {
    // unique removes only neighbours that are equal, so the sort must come first: 7, 3, 7 becomes
    // 3, 7, 7 and then 3, 7. It also lists the citers in the order of the tables.
    std::sort(s.people.begin(), s.people.end());
    s.people.erase(std::unique(s.people.begin(), s.people.end()), s.people.end());
    std::sort(s.families.begin(), s.families.end());
    s.families.erase(std::unique(s.families.begin(), s.families.end()), s.families.end());
    SourceCiters citers;
    for (const std::uint32_t i : s.people) citers.people.push_back(Linked(ged.individual[i]));
    for (const std::uint32_t k : s.families) {
      const Family& f = ged.family[k];
      const Individual* husband = PersonOf(Str(f.husband));
      const Individual* wife = PersonOf(Str(f.wife));
      // Asked for the couple together, not only for the spouse whose page noted the family, and
      // before any name is put together.
      if (model_.DatesHidden(husband, wife)) continue;
      LinkedPerson family;
      std::string h = husband != nullptr ? DisplayName(Str(husband->name)) : std::string();
      std::string w = wife != nullptr ? DisplayName(Str(wife->name)) : std::string();
      const Catalog& words = options_.words;
      if (!h.empty() && !w.empty()) {
        family.name = FillPlaceholders(words.Translate("{husband} and {wife}"),
                                       {{"husband", h}, {"wife", w}});
      } else {
        // The one name there is, or empty if neither spouse has one; the family's identifier then
        // stands in below.
        family.name = !h.empty() ? h : w;
      }
      if (family.name.empty()) {
        family.name = FillPlaceholders(words.Translate("Family {id}"), {{"id", Str(f.id)}});
      }
      // The husband's page is preferred, then the wife's. If neither has one the address stays
      // empty and the family is named without a link.
      family.address = husband != nullptr ? people_.PageOf(*husband) : std::string();
      if (family.address.empty() && wife != nullptr) family.address = people_.PageOf(*wife);
      citers.families.push_back(std::move(family));
    }
    Write(s.page, SourcePageContent(ExtractSource(store_.Read(s.record), lookup), citers, links_,
                                    options_.date_words, options_.words));
    files.push_back(s.page);
    // What the page named is no longer needed.
    std::vector<std::uint32_t>().swap(s.people);
    // Swapped with an empty vector because clear() would keep the memory.
    std::vector<std::uint32_t>().swap(s.families);
  }
  return files;
}

// Gives one warning for each kind of problem that occurred, however many dates had it. A count of
// 1 for a missing part reads "1 date with a part missing is shown as written on the person pages";
// a count of 3 reads "3 dates" and "are".
void RecordPageWriter::Warn(Warnings& warnings) const {
  for (std::size_t k = 0; k < unread_.size(); ++k) {
    const char* words = ProblemWords(static_cast<DateProblem>(k));
    if (words == nullptr || unread_[k] == 0) continue;
    const bool one = unread_[k] == 1;
    warnings.Warn("date", Format("%ld %s %s %s shown as written on the person pages", unread_[k],
                                 one ? "date" : "dates", words, one ? "is" : "are"));
  }
}

}  // namespace

RecordPages WritePersonPages(const fs::path& dir, const PageModel& model,
                             const PersonDirectory& people, const RunRecords& records,
                             const ModernOptions& options, Warnings& warnings,
                             const MediaPublisher* media) {
  RecordPageWriter writer(dir, model, people, records, options, media);
  writer.FindSources();
  writer.PersonPages();
  RecordPages pages;
  pages.sources = writer.SourcePages();
  // Comes last because the sources' pages are given the same links_, and so the same counter of
  // unread dates.
  writer.Warn(warnings);
  return pages;
}

}  // namespace kinloom
