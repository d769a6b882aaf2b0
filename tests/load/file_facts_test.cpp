// What a file says of itself, line by line as pass 2 hands the lines over.

#include "load/file_facts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kinloom {
namespace {

// The level handed to the reader is the line's first character less '0', so each line here must be
// non-empty and begin with a one-digit level. The whole line, level included, goes along with it.
FileFacts Read(const std::vector<std::string>& lines) {
  FileFactsReader reader;
  for (const std::string& line : lines) reader.Line(line[0] - '0', line);
  return reader.Finish();
}

// In the first case CONC joins without a separator and gives up one space as its delimiter, so
// "One" and " two" make "One two", while CONT starts a new line. The CHAR line at level 1 ends the
// note, so the CONT under it adds nothing. SUBM @B@ picks the second submitter, whose name loses
// its slashes and surplus spaces.
TEST(FileFacts, HeaderNoteAndTheNamedSubmitter) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* note;
    const char* submitter;
    long sources;
  };
  const Case kCases[] = {
      {"note with CONC and CONT, the named submitter",
       {"0 HEAD", "1 SUBM @B@", "1 NOTE One", "2 CONC  two", "2 CONT three", "1 CHAR UTF-8",
        "2 CONT not the note's", "0 @A@ SUBM", "1 NAME First /One/", "0 @B@ SUBM",
        "1 NAME  Ann  /Archivist/ ", "1 ADDR Secret", "1 PHON 555", "1 EMAIL a@b.example"},
       "One two\nthree",
       "Ann Archivist",
       0},
      {"no pointer: the first submitter; a second NAME passed over",
       {"0 HEAD", "0 @A@ SUBM", "1 NAME First", "1 NAME Second", "0 @B@ SUBM", "1 NAME Other"},
       "",
       "First",
       0},
      {"a pointer that names no SUBM record: the first",
       {"0 HEAD", "1 SUBM @Z@", "0 @A@ SUBM", "1 NAME First"},
       "",
       "First",
       0},
      {"a note by pointer is no text; GEDCOM 7's doubled '@' is one",
       {"0 HEAD", "1 NOTE @N1@", "0 @N1@ NOTE Elsewhere", "0 @S1@ SOUR", "1 NOTE x", "0 @S2@ SOUR"},
       "",
       "",
       2},
      {"doubled leading '@', trailing breaks and controls dropped",
       {"0 HEAD", "1 NOTE @@home\x01", "2 CONT", "2 CONT   ", "0 TRLR"},
       "@home",
       "",
       0},
      {"a NOTE of another record is not the header's",
       {"0 HEAD", "1 GEDC", "2 VERS 5.5.1", "0 @S1@ SOUR", "1 NOTE Not this", "2 CONT no"},
       "",
       "",
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const FileFacts f = Read(c.lines);
    EXPECT_EQ(f.header_note, c.note);
    EXPECT_EQ(f.submitter, c.submitter);
    EXPECT_EQ(f.sources, c.sources);
  }
}

TEST(FileFacts, LongNoteIsCutAtACharacterBoundary) {
  FileFactsReader reader;
  reader.Line(0, "0 HEAD");
  // The run of 'a' leaves room for one more byte, but the character after it takes two. It has to
  // go as a whole, and the CONC that follows must not slip into the free byte.
  reader.Line(1, "1 NOTE " + std::string(FileFactsReader::kLongestNote - 1, 'a') + "\xC3\xA9");
  reader.Line(2, "2 CONC more");
  const FileFacts f = reader.Finish();
  EXPECT_EQ(f.header_note.size(), FileFactsReader::kLongestNote - 1);
  EXPECT_EQ(f.header_note.find_first_not_of('a'), std::string::npos);
}

}  // namespace
}  // namespace kinloom
