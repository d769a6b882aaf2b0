/*
 * Writes gendex.txt, one line of bar-separated fields for each individual with a data page, in the
 * order of ged.individual. Names come from the raw name, while dates and places are turned from
 * page form into plain text first.
 */
#include "report/gendex_utf8.h"

#include <cstdio>

#include "kinloom.h"
#include "rptutil/fragments.h"
#include "text/escape.h"
#include "text/unicode.h"
#include "utils/fatal.h"
#include "utils/strings.h"
#include "utils/writer.h"

namespace kinloom {

namespace {

// A bar would shift every later field, a line end would start a new line.
void AppendField(std::string& line, std::string_view value) {
  for (const char c : value) {
    if (c != '|' && c != '\n' && c != '\r') line += c;
  }
}

// The scratch string is shared by all calls, so it is cleared before each use.
void AppendPageField(std::string& line, Text t, std::string& scratch) {
  scratch.clear();
  AppendPlainFromHtml(scratch, Str(t));
  AppendField(line, scratch);
}

}  // namespace

void WriteGendexUtf8() {
  const std::string stars(62, '*');
  const std::string path = settings.OutputDir + "gendex.txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    Die(1, {stars + "\n", "Error opening gendex.txt file for create/write\n", "KINLOOM aborting.\n"});
  }
  CrlfWriter out(file);
  std::string line;
  std::string target;
  std::string scratch;
  for (const Individual& p : ged.individual) {
    // The first field is the address of the entry, so somebody without one is left out whole.
    if (p.valid != 'Y' || p.page < 0) continue;
    IndiPage(p.index, target);
    line.assign(target);
    line += '|';
    const std::string_view name = Str(p.name);
    // The surname lies between the first two slashes: John /Smith/ Jr gives SMITH. Without a
    // second slash it runs to the end, and without any the field stays empty.
    const std::size_t open = name.find('/');
    if (open != std::string_view::npos) {
      const std::size_t close = name.find('/', open + 1);
      AppendField(line, UpperCase(name.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                        : close - open - 1)));
    }
    line += '|';
    AppendField(line, name);
    line += '|';
    if (NullString(p.birth_date) == 0) {
      // An empty birth date stays empty; the mark replaces only a date that exists.
      if (settings.Eclipse_yn == 'Y' && p.deceased == 'N') {
        line += "--living--";
      } else {
        AppendPageField(line, p.birth_date, scratch);
      }
    }
    line += '|';
    AppendPageField(line, p.birth_place, scratch);
    line += '|';
    AppendPageField(line, p.death_date, scratch);
    line += '|';
    AppendPageField(line, p.death_place, scratch);
    // Bars are written for empty fields too, so each field keeps its place.
    line += "|\n";
    out.Put(line);
  }
  if (!out.Close()) Die(1, {stars + "\n", "Error closing gendex.txt file\n", "KINLOOM aborting\n"});
}

}  // namespace kinloom
