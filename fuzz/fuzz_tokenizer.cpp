// Any bytes through the GEDCOM line reader, the token cutter and classifier,
// the identifier extraction and the text conversions. Besides the sanitizers'
// findings, a broken promise of the reader or of a conversion aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/kinloom.h"
#include "parser/tokenizer.h"
#include "utils/charset.h"
#include "utils/fatal.h"
#include "utils/strings.h"

namespace {

using namespace kinloom;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

bool Within(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

struct LineSeen {
  int level;
  std::string line;
  std::string token;
  std::string value;
  int code;
};

// Every line the reader delivers, in the order of the two passes' calls.
std::vector<LineSeen> ReadAll(GedReader& reader) {
  std::vector<LineSeen> lines;
  for (int level = reader.ReadStatment(); level != -1; level = reader.ReadStatment()) {
    const std::string_view line = reader.parser_line();
    Check(level >= -2, "level below -2");
    Check(line.size() <= kUsedLineLength, "line longer than 127 characters");
    Check(line.find_first_of(std::string_view("\r\n\0\x1a", 4)) == std::string_view::npos,
          "CR, LF, NUL or Ctrl-Z inside a used line");
    if (level == -2) {
      Check(line.find_first_of("0123456789") == std::string_view::npos, "no level, but a digit");
    }
    const std::string_view token = reader.GetToken();
    Check(Within(token, line), "token outside the line");
    Check(token.find(' ') == std::string_view::npos, "blank inside a token");
    const int code = TokenType(token, line);
    Check(code >= 0 && code <= 17, "type code out of range");
    const std::string_view value = reader.GetEol();
    Check(Within(value, line), "value outside the line");
    Check(token.size() <= 125 && value.size() <= 125, "token or value too long");

    for (const std::string_view from : {token, value}) {
      const std::string_view id = Str(ExtractPtr(from));
      Check(id.find('@') == std::string_view::npos, "'@' inside an identifier");
      for (const char c : id)
        Check(static_cast<unsigned char>(c) < 128, "high byte in an identifier");
    }
    lines.push_back({level, std::string(line), std::string(token), std::string(value), code});
  }
  return lines;
}

bool SameLines(const std::vector<LineSeen>& a, const std::vector<LineSeen>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].level != b[i].level || a[i].line != b[i].line || a[i].token != b[i].token ||
        a[i].value != b[i].value || a[i].code != b[i].code) {
      return false;
    }
  }
  return true;
}

void CheckHtml(std::string_view html) {
  for (const char c : html) {
    Check(c != '<' && c != '>' && c != '"', "markup character left raw in HTML form");
    Check(static_cast<unsigned char>(c) < 128, "high byte in HTML form");
  }
}

void CheckText(std::string_view text) {
  for (const char c : text) Check(static_cast<unsigned char>(c) < 128, "high byte in plain text");
}

void Conversions(std::string_view text) {
  CheckHtml(Str(ASCII_to_html(text)));
  CheckHtml(Str(ANSEL_to_html(text)));
  CheckText(Str(ASCII_to_text(text)));
  CheckText(Str(ANSEL_to_text(text)));
  for (int set = 0; set <= 3; ++set) {
    ged.char_set = set;
    CheckHtml(Str(to_html(text)));
    CheckText(Str(to_text(text)));
  }
  std::string low;
  strcpylow(text, low);
  Check(low.size() == text.size(), "lower-case copy changed the length");
  for (std::size_t i = 0; i < low.size(); ++i) {
    Check(low[i] == AsciiLower(text[i]), "lower-case copy changed more than A to Z");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetRun();
  std::string bytes(reinterpret_cast<const char*>(data), size);

  std::FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);

  try {
    // A tiny read buffer puts line ends, CRs and NULs on every block edge; the
    // lines must not depend on where the blocks end, nor change on a rewind.
    const std::size_t small = size > 0 ? 1 + data[0] % 16 : 1;
    GedReader tiny(file, small);
    const std::vector<LineSeen> first = ReadAll(tiny);
    tiny.Rewind();
    Check(SameLines(first, ReadAll(tiny)), "a rewound pass read other lines");
    std::rewind(file);
    GedReader large(file);
    Check(SameLines(first, ReadAll(large)), "lines depend on the read buffer's size");

    // A conversion is only ever given one line's worth of text, but it must
    // take any length that fits a stored text.
    Conversions(std::string_view(bytes).substr(0, 8192));
  } catch (const Fatal&) {
    std::fclose(file);
    Check(false, "a fatal condition from the reader or the conversions");
  }
  std::fclose(file);
  return 0;
}
