/*
 * Indexes a GEDCOM text and renders pages from its records, answering a page's questions about
 * other records through callbacks. The constructor fills those callbacks in links_; Person and
 * Source extract one record and pass it on with them. The callbacks hold a pointer to this object,
 * so it must not be copied or moved while they are in use. Hide has to be called before anyone
 * asks for that person, because the answer, hidden or not, is kept.
 */
#pragma once

// A GEDCOM text held in memory and read record by record, as the site reads
// it, with the links a person's page needs made from the records themselves.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "process/person_addresses.h"
#include "records/person_record.h"
#include "records/record_index.h"
#include "records/source_record.h"
#include "theme/person_page.h"

namespace kinloom::testing {

// A file held in memory, read record by record as the site would, with the
// links a page needs made from the records themselves.
class FileSite {
 public:
  explicit FileSite(std::string text)
      : text_(std::move(text)),
        index_(IndexRecords(text_)),
        source_(text_),
        store_(index_, source_, RuleOf(index_, source_)) {
    links_.root = "../../";
    links_.person = [this](std::string_view xref) -> std::optional<LinkedPerson> {
      // A missing or non-INDI record is kept as nullopt too, so a dangling pointer is looked up in
      // the store just once.
      const auto known = people_.find(std::string(xref));
      if (known != people_.end()) return known->second;
      return people_[std::string(xref)] = ReadPerson(xref);
    };
    links_.family = [this](std::string_view xref) -> std::optional<LinkedFamily> {
      const RecordTree tree = store_.Find(xref);
      if (tree.empty() || tree.Tag(tree.root()) != "FAM") return std::nullopt;
      LinkedFamily f;
      // A second HUSB or WIFE replaces the first, while CHIL lines gather in file order.
      for (int c : tree.Children(tree.root())) {
        if (tree.Tag(c) == "HUSB") f.husband = tree.Value(c);
        if (tree.Tag(c) == "WIFE") f.wife = tree.Value(c);
        if (tree.Tag(c) == "CHIL") f.children.emplace_back(tree.Value(c));
      }
      return f;
    };
    links_.source = [this](std::string_view xref) -> std::optional<LinkedSource> {
      const RecordTree tree = store_.Find(xref);
      if (tree.empty()) return std::nullopt;
      const SourceRecord s = ExtractSource(tree, store_.Lookup());
      return LinkedSource{SourcePagePath({"", s.xref, 0}), s.title};
    };
    links_.repository = [this](std::string_view xref) -> std::optional<RepositoryRecord> {
      const RecordTree tree = store_.Find(xref);
      if (tree.empty()) return std::nullopt;
      return ExtractRepository(tree, store_.Lookup());
    };
  }

  // Changes what other people's pages are told about this person; the person's own page follows
  // the shown argument of Person.
  void Hide(std::string xref) { hidden_.insert(std::move(xref)); }
  RecordPage Person(std::string_view xref, bool shown = true) const {
    return PersonPageContent(ExtractPerson(store_.Find(xref), store_.Lookup()), links_, shown);
  }
  // For a record the caller has already extracted, such as one without an identifier, which a
  // lookup by xref cannot reach.
  RecordPage Person(const PersonRecord& p) const { return PersonPageContent(p, links_, true); }
  RecordPage Source(std::string_view xref, const SourceCiters& citers) const {
    return SourcePageContent(ExtractSource(store_.Find(xref), store_.Lookup()), citers, links_);
  }
  const PersonLinks& links() const { return links_; }

  const RecordIndex& index() const { return index_; }
  const RecordStore& store() const { return store_; }

 private:
  std::optional<LinkedPerson> ReadPerson(std::string_view xref) const {
    const RecordTree tree = store_.Find(xref);
    if (tree.empty() || tree.Tag(tree.root()) != "INDI") return std::nullopt;
    const PersonRecord p = ExtractPerson(tree, store_.Lookup());
    LinkedPerson linked;
    linked.address = PersonPagePath({p.uid, p.xref, 0});
    linked.name = p.names.empty() ? std::string() : DisplayName(p.names[0].value);
    linked.years = LifeYears(p);
    linked.shown = hidden_.count(std::string(xref)) == 0;
    if (!p.parents.empty()) linked.birth_family = p.parents[0].family;
    for (const SpouseFamily& f : p.families) linked.spouse_families.push_back(f.family);
    return linked;
  }

  // Decides from the header, if the text starts with one, how at-signs are written. It reads the
  // source directly because store_ needs the answer to be built.
  static AtSignRule RuleOf(const RecordIndex& index, const RecordSource& source) {
    return index.size() > 0 && index.kind(0) == RecordKind::kHead
               ? AtSignRuleOf(ReadRecord(source, index.offset(0)))
               : AtSignRule::kEveryDoubled;
  }

  // Members are initialised in this order, and index_, source_ and store_ each build on ones
  // before them.
  std::string text_;
  RecordIndex index_;
  TextRecordSource source_;
  RecordStore store_;
  PersonLinks links_;
  std::set<std::string> hidden_;
  // Each person is read once however many pages name them.
  mutable std::map<std::string, std::optional<LinkedPerson>> people_;
};

}  // namespace kinloom::testing
