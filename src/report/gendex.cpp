#include "report/gendex.h"

#include <cstdio>

#include "core/kinloom.h"
#include "text/escape.h"
#include "text/unicode.h"
#include "utils/fatal.h"
#include "utils/strings.h"
#include "utils/writer.h"

namespace kinloom {

namespace {

// A bar inside a value would shift every later field of the line, so it is
// left out wherever it stands.
void AppendClassicField(std::string& line, std::string_view value) {
  for (const char c : value) {
    if (c != '|') line += c;
  }
}

bool KeptInName(char c) {
  return static_cast<unsigned char>(c) < 128 && c != '|';
}

// The surname field (the bytes between the first two slashes, upper-cased)
// and the full-name field of the raw name, each followed by its bar.
void AppendClassicNames(std::string& line, const Individual& p) {
  const std::string_view name = Str(p.name);
  int slashes = 0;
  for (const char c : name) {
    if (!KeptInName(c)) continue;
    if (slashes == 1 && c != '/') line += AsciiUpper(c);
    if (c == '/') ++slashes;
  }
  line += '|';
  for (const char c : name) {
    if (KeptInName(c)) line += c;
  }
  line += '|';
}

void AppendClassicText(std::string& line, Text t, std::string&) {
  AppendClassicField(line, Str(t));
}

// A bar would shift every later field, a line end would start a new line.
void AppendUtf8Field(std::string& line, std::string_view value) {
  for (const char c : value) {
    if (c != '|' && c != '\n' && c != '\r') line += c;
  }
}

void AppendUtf8Names(std::string& line, const Individual& p) {
  AppendUtf8Field(line, UpperCase(Surname(p).raw));
  line += '|';
  AppendUtf8Field(line, Str(p.name));
  line += '|';
}

void AppendUtf8Text(std::string& line, Text t, std::string& scratch) {
  scratch.clear();
  AppendPlainFromHtml(scratch, Str(t));
  AppendUtf8Field(line, scratch);
}

// What tells the two forms of the file apart: the names, and how a stored
// date or place becomes a field.
struct GendexForm {
  void (*names)(std::string& line, const Individual& p);
  void (*text)(std::string& line, Text t, std::string& scratch);
};

void WriteGendex(const PageModel& model, const GendexForm& form) {
  const std::string stars(62, '*');
  std::FILE* file = std::fopen((settings.OutputDir + "gendex.txt").c_str(), "wb");
  if (file == nullptr) {
    Die(1,
        {stars + "\n", "Error opening gendex.txt file for create/write\n", "KINLOOM aborting.\n"});
  }
  CrlfWriter out(file);
  std::string line;
  std::string scratch;
  for (const Individual& p : ged.individual) {
    // Only people with an entry of their own have a page to point at.
    if (!PageModel::Linkable(&p)) continue;
    line.clear();
    PageModel::AppendHref(line, model.AddressOf(p));
    line += '|';
    form.names(line, p);
    if (NullString(p.birth_date) == 0) {
      if (model.DatesHidden(p)) {
        line += "--living--";
      } else {
        form.text(line, p.birth_date, scratch);
      }
    }
    line += '|';
    form.text(line, model.BirthPlace(p), scratch);
    line += '|';
    form.text(line, p.death_date, scratch);
    line += '|';
    form.text(line, model.DeathPlace(p), scratch);
    line += "|\n";
    out.Put(line);
  }
  if (!out.Close()) Die(1, {stars + "\n", "Error closing gendex.txt file\n", "KINLOOM aborting\n"});
}

}  // namespace

int MakeGendexTxt(const PageModel& model) {
  WriteGendex(model, {AppendClassicNames, AppendClassicText});
  return 1;
}

void WriteGendexUtf8(const PageModel& model) {
  WriteGendex(model, {AppendUtf8Names, AppendUtf8Text});
}

}  // namespace kinloom
