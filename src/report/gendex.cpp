#include "report/gendex.h"

#include <cstdio>

#include "kinloom.h"
#include "rptutil/fragments.h"
#include "utils/fatal.h"
#include "utils/strings.h"
#include "utils/writer.h"

namespace kinloom {

namespace {

// A bar inside a value would shift every later field of the line, so it is
// left out wherever it stands.
void AppendField(std::string& line, std::string_view value) {
  for (const char c : value) {
    if (c != '|') line += c;
  }
}

bool KeptInName(char c) {
  return static_cast<unsigned char>(c) < 128 && c != '|';
}

// The surname field (the bytes between the first two slashes, upper-cased)
// and the full-name field of the raw name, each followed by its bar.
void AppendNames(std::string& line, std::string_view name) {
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

}  // namespace

int MakeGendexTxt() {
  const std::string stars(62, '*');
  std::FILE* file = std::fopen((settings.OutputDir + "gendex.txt").c_str(), "wb");
  if (file == nullptr) {
    Die(1, {stars + "\n", "Error opening gendex.txt file for create/write\n",
            "KINLOOM aborting.\n"});
  }
  CrlfWriter out(file);
  std::string line;
  std::string target;
  for (const Individual& p : ged.individual) {
    // Only people with an entry of their own have a page to point at.
    if (p.valid != 'Y' || p.page < 0) continue;
    IndiPage(p.index, target);
    line.assign(target);
    line += '|';
    AppendNames(line, Str(p.name));
    if (NullString(p.birth_date) == 0) {
      if (settings.Eclipse_yn == 'Y' && p.deceased == 'N') {
        line += "--living--";
      } else {
        AppendField(line, Str(p.birth_date));
      }
    }
    line += '|';
    AppendField(line, Str(p.birth_place));
    line += '|';
    AppendField(line, Str(p.death_date));
    line += '|';
    AppendField(line, Str(p.death_place));
    line += "|\n";
    out.Put(line);
  }
  if (!out.Close())
    Die(1, {stars + "\n", "Error closing gendex.txt file\n",
            "KINLOOM aborting\n"});
  return 1;
}

}  // namespace kinloom
