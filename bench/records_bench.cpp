// Reads a GEDCOM file as the person pages would: decoded once, with the
// offsets table collected on the way and the decoded text kept in a
// temporary file; then every individual record read again from its offset,
// with its spouse families and shared notes, and extracted whole. Prints the
// time of each step, the table's bytes per record, and the peak memory.
//
//   kinloom_records_bench FILE.ged

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>

#include "records/person_record.h"
#include "records/record_index.h"
#include "text/decode.h"
#include "utils/file_closer.h"

namespace {

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

namespace kinloom {

int RunRecordsBench(const char* path) {
  OwnedFile in(std::fopen(path, "rb"));
  OwnedFile text(std::tmpfile());
  if (!in || !text) {
    std::fprintf(stderr, "cannot open %s or a temporary file\n", path);
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  const EncodingChoice choice = ChooseEncoding(in.get());
  DecodingSource source(in.get(), choice);
  RecordIndexBuilder builder;
  std::string buf(1 << 16, '\0');
  std::size_t n;
  long bytes = 0;
  while ((n = source.Read(buf.data(), buf.size())) > 0) {
    builder.Feed(std::string_view(buf.data(), n));
    std::fwrite(buf.data(), 1, n, text.get());
    bytes += static_cast<long>(n);
  }
  std::fflush(text.get());
  const RecordIndex index = builder.Finish();
  const double index_s = Since(start);

  start = std::chrono::steady_clock::now();
  const FileRecordSource file(text.get());
  const AtSignRule rule = index.size() > 0 && index.kind(0) == RecordKind::kHead
                              ? AtSignRuleOf(ReadRecord(file, index.offset(0)))
                              : AtSignRule::kEveryDoubled;
  const RecordStore store(index, file, rule);
  long people = 0, facts = 0, notes = 0;
  for (std::size_t r = 0; r < index.size(); ++r) {
    if (index.kind(r) != RecordKind::kIndi) continue;
    const PersonRecord p = ExtractPerson(store.Read(r), store.Lookup());
    ++people;
    facts += static_cast<long>(p.facts.size());
    notes += static_cast<long>(p.notes.size());
  }
  const double read_s = Since(start);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("decoded bytes      %ld\n", bytes);
  std::printf("records            %zu\n", index.size());
  std::printf("table bytes/record %.2f\n", index.size() ? static_cast<double>(index.MemoryBytes()) /
                                                              static_cast<double>(index.size())
                                                        : 0.0);
  std::printf("decode + index (s) %.3f\n", index_s);
  std::printf("people read again  %ld (facts %ld, notes %ld)\n", people, facts, notes);
  std::printf("read + extract (s) %.3f (%.2f us per person)\n", read_s,
              people ? read_s * 1e6 / static_cast<double>(people) : 0.0);
  std::printf("peak RSS (MiB)     %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

}  // namespace kinloom

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.ged\n", argv[0]);
    return 2;
  }
  return kinloom::RunRecordsBench(argv[1]);
}
