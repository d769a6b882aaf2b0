#pragma once

// The inside of <main> of a person's page and of a source's page in the
// modern theme: every name, fact, note and citation of the record, the
// family and a small tree of ancestors and descendants. Other people, their
// families and the sources are reached through PersonLinks, so that the page
// knows nothing of how the site holds them. Everything written is escaped for
// UTF-8 pages; the page frame adds the <h1> from the title.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_words.h"
#include "dates/gedcom_date.h"
#include "i18n/message_catalog.h"
#include "media/media_publisher.h"
#include "records/person_record.h"
#include "records/source_record.h"

namespace kinloom {

// Another person as a page names them (plain text, unescaped).
struct LinkedPerson {
  std::string address;                       // their page, from the site's root; empty: no link
  std::string name;                          // "Louis de Bourbon"
  std::string years;                         // "1638–1715"; empty where unknown
  bool shown = true;                         // false: their years are never written
  std::string birth_family;                  // the family of their parents
  std::vector<std::string> spouse_families;  // in their order
};

struct LinkedFamily {
  std::string husband, wife;  // identifiers; empty where none
  std::vector<std::string> children;
};

struct LinkedSource {
  std::string address;  // from the site's root
  std::string title;
};

struct PersonLinks {
  // nullopt for an identifier the file does not hold.
  std::function<std::optional<LinkedPerson>(std::string_view xref)> person;
  std::function<std::optional<LinkedFamily>(std::string_view xref)> family;
  std::function<std::optional<LinkedSource>(std::string_view xref)> source;
  std::function<std::optional<RepositoryRecord>(std::string_view xref)> repository;
  // Told of each date that the page shows as written because it does not
  // parse, once a date, so that the run can count them by kind; may be empty.
  std::function<void(DateProblem)> unread_date;
  // What the page shows of media references, in their order: those it may
  // not show left out. Empty: no media are shown.
  std::function<std::vector<ShownMedia>(const std::vector<MediaReference>&)> media;
  // From the page being written to the site's root: "../../".
  std::string root;
};

// Title and description in page form (escaped), body the inside of <main>.
struct RecordPage {
  std::string title;
  std::string description;
  std::string body;
};

// "Louis /de Bourbon/" as shown: "Louis de Bourbon".
std::string DisplayName(std::string_view name_value);

// The years of birth and death: "1638–1715", "1638–", "–1715", or empty.
std::string LifeYears(const PersonRecord& person);

// shown false: the person's names and family links only, nothing dated,
// located, noted or cited, and a title without years.
// The words come from catalog, the dates' from words (DateWordsFor(catalog)).
RecordPage PersonPageContent(const PersonRecord& person, const PersonLinks& links, bool shown,
                             const DateWords& words = EnglishDateWords(),
                             const Catalog& catalog = Catalog());

// Who cites a source, as the caller found them.
struct SourceCiters {
  std::vector<LinkedPerson> people;
  std::vector<LinkedPerson> families;  // name: "Husband and Wife"; address: a page of theirs
};

RecordPage SourcePageContent(const SourceRecord& source, const SourceCiters& citers,
                             const PersonLinks& links, const DateWords& words = EnglishDateWords(),
                             const Catalog& catalog = Catalog());

}  // namespace kinloom
