#include "load/prescan.h"

#include <ostream>

#include "kinloom.h"
#include "load/progress.h"
#include "parser/tokenizer.h"

namespace kinloom {

int PreProcessGed(GedReader& in, std::ostream& out) {
  ged.MAX_INDIVIDUALS = 0;
  ged.MAX_FAMILIES = 0;
  ged.char_set = 0;
  ProgressDots dots(out);
  for (int level = in.ReadStatment(); level != -1;) {
    // Only record lines and the CHAR line count; deeper lines are not cut.
    const std::string_view token =
        level == 0 || level == 1 ? in.GetToken() : std::string_view();
    // At level 1 only CHAR counts, which is told without the whole table.
    const int code = token.empty() ? kTokOther
                     : level == 1  ? (token == "CHAR" ? kTokChar : kTokOther)
                                   : TokenType(token, in.parser_line());
    if (level == 0) {
      if (code == kTokIndiRecord) ++ged.MAX_INDIVIDUALS;
      if (code == kTokFamRecord) ++ged.MAX_FAMILIES;
    } else if (level == 1 && code == kTokChar) {
      const std::string_view value = in.GetEol();
      if (value == "ASCII" || value == "ANSI") ged.char_set = 1;
      if (value == "ANSEL") ged.char_set = 2;
      if (value == "UNICODE") ged.char_set = 3;
    }
    level = in.ReadStatment();
    dots.LineRead();
  }
  out << '\n';
  ++ged.MAX_FAMILIES;
  ++ged.MAX_INDIVIDUALS;
  return 1;
}

}  // namespace kinloom
