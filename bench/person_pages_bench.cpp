// Writes the content of every person's page of a GEDCOM file, the way a site
// that keeps nothing but the offsets table would: the text decoded once into
// a temporary file, then each person read again from their offset,
// extracted, and their page written, every other person and family the page
// names read again too; then the same with the people and families taken
// from tables made once. Prints the time per page both ways, the bytes of content
// per page and the peak memory; nothing is written but the decoded text.
//
//   kinloom_person_pages_bench FILE.ged

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unordered_map>

#include "process/person_addresses.h"
#include "records/person_record.h"
#include "records/record_index.h"
#include "records/source_record.h"
#include "text/decode.h"
#include "theme/person_page.h"
#include "utils/file_closer.h"

namespace {

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

namespace kinloom {

int RunPersonPagesBench(const char* path) {
  OwnedFile in(std::fopen(path, "rb"));
  OwnedFile text(std::tmpfile());
  if (!in || !text) {
    std::fprintf(stderr, "cannot open %s or a temporary file\n", path);
    return 1;
  }
  const EncodingChoice choice = ChooseEncoding(in.get());
  DecodingSource source(in.get(), choice);
  RecordIndexBuilder builder;
  std::string buf(1 << 16, '\0');
  std::size_t n;
  while ((n = source.Read(buf.data(), buf.size())) > 0) {
    builder.Feed(std::string_view(buf.data(), n));
    std::fwrite(buf.data(), 1, n, text.get());
  }
  std::fflush(text.get());
  const RecordIndex index = builder.Finish();
  const FileRecordSource file(text.get());
  const AtSignRule rule = index.size() > 0 && index.kind(0) == RecordKind::kHead
                              ? AtSignRuleOf(ReadRecord(file, index.offset(0)))
                              : AtSignRule::kEveryDoubled;
  const RecordStore store(index, file, rule);

  PersonLinks links;
  links.root = "../../";
  links.person = [&](std::string_view xref) -> std::optional<LinkedPerson> {
    const RecordTree tree = store.Find(xref);
    if (tree.empty()) return std::nullopt;
    const PersonRecord p = ExtractPerson(tree, store.Lookup());
    LinkedPerson linked;
    linked.address = PersonPagePath({p.uid, p.xref, 0});
    linked.name = p.names.empty() ? std::string() : DisplayName(p.names[0].value);
    linked.years = LifeYears(p);
    if (!p.parents.empty()) linked.birth_family = p.parents[0].family;
    for (const SpouseFamily& f : p.families) linked.spouse_families.push_back(f.family);
    return linked;
  };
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

  // Pass one reads every link again; pass two takes people and families from
  // tables made once, as a page model held in memory would give them.
  std::unordered_map<std::string, std::optional<LinkedPerson>> table;
  std::unordered_map<std::string, std::optional<LinkedFamily>> families;
  const auto read_again = links.person;
  const auto family_again = links.family;
  double extract_s = 0, page_s[2] = {0, 0}, table_s = 0;
  long people = 0;
  double bytes = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t r = 0; r < index.size(); ++r) {
        if (index.kind(r) != RecordKind::kIndi && index.kind(r) != RecordKind::kFam) continue;
        const RecordTree tree = store.Read(r);
        const std::string xref(tree.Xref(tree.root()));
        if (index.kind(r) == RecordKind::kIndi) table.emplace(xref, read_again(xref));
        if (index.kind(r) == RecordKind::kFam) families.emplace(xref, family_again(xref));
      }
      table_s = Since(start);
      links.person = [&](std::string_view xref) -> std::optional<LinkedPerson> {
        const auto at = table.find(std::string(xref));
        return at == table.end() ? std::nullopt : at->second;
      };
      links.family = [&](std::string_view xref) -> std::optional<LinkedFamily> {
        const auto at = families.find(std::string(xref));
        return at == families.end() ? std::nullopt : at->second;
      };
    }
    people = 0;
    bytes = 0;
    for (std::size_t r = 0; r < index.size(); ++r) {
      if (index.kind(r) != RecordKind::kIndi) continue;
      auto start = std::chrono::steady_clock::now();
      const PersonRecord p = ExtractPerson(store.Read(r), store.Lookup());
      if (pass == 0) extract_s += Since(start);
      start = std::chrono::steady_clock::now();
      const RecordPage page = PersonPageContent(p, links, true);
      page_s[pass] += Since(start);
      bytes += static_cast<double>(page.body.size());
      ++people;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double each = people ? 1e6 / static_cast<double>(people) : 0.0;
  std::printf("people             %ld\n", people);
  std::printf("extract (s)        %.3f (%.2f us per person)\n", extract_s, extract_s * each);
  std::printf("page content (s)   %.3f (%.2f us per page, every link read again)\n", page_s[0],
              page_s[0] * each);
  std::printf("tables             %.3f s to make\n", table_s);
  std::printf("page content (s)   %.3f (%.2f us per page, people and families from tables)\n",
              page_s[1], page_s[1] * each);
  std::printf("bytes per page     %.0f\n", people ? bytes / static_cast<double>(people) : 0.0);
  std::printf("peak RSS (MiB)     %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

}  // namespace kinloom

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.ged\n", argv[0]);
    return 2;
  }
  return kinloom::RunPersonPagesBench(argv[1]);
}
