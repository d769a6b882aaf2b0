#pragma once

// A source record and a repository record as their pages show them.

#include <string>
#include <vector>

#include "records/person_record.h"

namespace kinloom {

struct RepositoryCall {
  std::string repository;  // the REPO record's identifier; empty for a REPO
                           // given as text
  std::string text;        // a repository given by its name (GEDCOM 5.5.1 allows it)
  std::vector<std::string> call_numbers;
  std::vector<RecordNote> notes;
};

struct SourceRecord {
  std::string xref;
  std::string title, author, publication, abbreviation, text;
  std::vector<RepositoryCall> repositories;
  std::vector<RecordNote> notes;
  std::vector<MediaReference> media;
};

struct RepositoryRecord {
  std::string xref;
  std::string name, address;
  std::vector<RecordNote> notes;
};

SourceRecord ExtractSource(const RecordTree& source, const RecordLookup& lookup);
RepositoryRecord ExtractRepository(const RecordTree& repository, const RecordLookup& lookup);

}  // namespace kinloom
