// Any bytes as decoded text: every person's and every source's page is
// written through links read from the same records, and no page may hold a
// script, an address that runs code, or a control character, whatever the
// file says.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "process/person_addresses.h"
#include "records/person_record.h"
#include "records/record_index.h"
#include "records/source_record.h"
#include "text/controls.h"
#include "theme/person_page.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The title is held to a stricter rule than the other two texts: description and body may contain
// markup, but a single '<' anywhere in the title aborts.
void CheckPage(const kinloom::RecordPage& page) {
  for (const std::string* s : {&page.title, &page.description, &page.body}) {
    Check(s->find("<script") == std::string::npos);
    Check(s->find("href=\"javascript") == std::string::npos);
    Check(!kinloom::HasControls(*s));
  }
  Check(page.title.find('<') == std::string::npos);
}

}  // namespace

// The page writers get their cross-references only through the callbacks in links, which capture
// the locals here by reference, so links must not be used after this call returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kinloom;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RecordIndex index = IndexRecords(text);
  const TextRecordSource memory(text);
  const RecordStore store(index, memory, AtSignRule::kLeading);

  PersonLinks links;
  links.root = "../../";
  links.person = [&](std::string_view xref) -> std::optional<LinkedPerson> {
    const RecordTree tree = store.Find(xref);
    // An xref that leads to nothing, or to a record other than INDI, counts as no person.
    if (tree.empty() || tree.Tag(tree.root()) != "INDI") return std::nullopt;
    const PersonRecord p = ExtractPerson(tree, store.Lookup());
    LinkedPerson linked;
    // Built from the same uid and xref as in the loop below, so a link and the page it names get
    // the same path.
    linked.address = PersonPagePath({p.uid, p.xref, 0});
    linked.name = p.names.empty() ? std::string() : DisplayName(p.names[0].value);
    linked.years = LifeYears(p);
    // Parity of the xref's length gives a repeatable mix: "I1" (2 characters) is shown, "I10" (3)
    // is not.
    linked.shown = (p.xref.size() & 1) == 0;
    if (!p.parents.empty()) linked.birth_family = p.parents[0].family;
    for (const SpouseFamily& f : p.families) linked.spouse_families.push_back(f.family);
    return linked;
  };
  // Unlike the person lookup, this takes a record of any tag as a family. A repeated HUSB or WIFE
  // replaces the earlier one, while each CHIL is added.
  links.family = [&](std::string_view xref) -> std::optional<LinkedFamily> {
    const RecordTree tree = store.Find(xref);
    if (tree.empty()) return std::nullopt;
    LinkedFamily f;
    for (int c : tree.Children(tree.root())) {
      if (tree.Tag(c) == "HUSB") f.husband = tree.Value(c);
      if (tree.Tag(c) == "WIFE") f.wife = tree.Value(c);
      if (tree.Tag(c) == "CHIL") f.children.emplace_back(tree.Value(c));
    }
    return f;
  };
  links.source = [&](std::string_view xref) -> std::optional<LinkedSource> {
    const RecordTree tree = store.Find(xref);
    if (tree.empty()) return std::nullopt;
    return LinkedSource{SourcePagePath({"", xref, 0}), ExtractSource(tree, store.Lookup()).title};
  };
  links.repository = [&](std::string_view xref) -> std::optional<RepositoryRecord> {
    const RecordTree tree = store.Find(xref);
    if (tree.empty()) return std::nullopt;
    return ExtractRepository(tree, store.Lookup());
  };
  long unread = 0;
  links.unread_date = [&unread](DateProblem) { ++unread; };

  // Advances only for people with neither uid nor xref, so two of them get 0 and 1 and their paths
  // can differ; everyone else passes 0.
  std::size_t unidentified = 0;
  for (std::size_t r = 0; r < index.size(); ++r) {
    if (index.kind(r) == RecordKind::kIndi) {
      const PersonRecord p = ExtractPerson(store.Read(r), store.Lookup());
      const std::string path =
          PersonPagePath({p.uid, p.xref, p.uid.empty() && p.xref.empty() ? unidentified++ : 0});
      // Upper case, blanks, '%' and bytes above ASCII all fail here, whatever the uid or xref
      // held.
      Check(path.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_./") ==
            std::string::npos);
      CheckPage(PersonPageContent(p, links, true));
      CheckPage(PersonPageContent(p, links, false));
    } else if (index.kind(r) == RecordKind::kSour) {
      SourceCiters citers;
      // With no INDI record under I1 the list stays empty, so source pages are checked both with
      // and without a citing person.
      if (std::optional<LinkedPerson> first = links.person("I1")) citers.people.push_back(*first);
      CheckPage(SourcePageContent(ExtractSource(store.Read(r), store.Lookup()), citers, links));
    }
  }
  return 0;
}
