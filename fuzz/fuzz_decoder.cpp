// Any bytes through the batch mode's decoding: the encoding is chosen from
// them, and the text read back with several block and read sizes must be
// valid UTF-8, the same every way and on the second pass, and hold one LF for
// every line end of the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "text/decode.h"
#include "text/utf8.h"
#include "utils/file_closer.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string ReadAll(kinloom::ByteSource& source, std::size_t read_size) {
  std::string out;
  std::string buf(read_size, '\0');
  for (;;) {
    const std::size_t got = source.Read(buf.data(), read_size);
    Check(got <= read_size);
    out.append(buf, 0, got);
    if (got < read_size) return out;
  }
}

// CR LF, LF and a lone CR, in bytes or in UTF-16 code units.
long LineEnds(const std::uint8_t* data, std::size_t size, const kinloom::EncodingChoice& choice) {
  const bool utf16 = choice.encoding == kinloom::Encoding::kUtf16Le ||
                     choice.encoding == kinloom::Encoding::kUtf16Be;
  const bool big = choice.encoding == kinloom::Encoding::kUtf16Be;
  const std::size_t unit = utf16 ? 2 : 1;
  long ends = 0;
  bool after_cr = false;
  for (std::size_t i = choice.bom; i + unit <= size; i += unit) {
    unsigned c = data[i];
    if (utf16) c = big ? (data[i] << 8 | data[i + 1]) : (data[i] | data[i + 1] << 8);
    if (c == '\n' && after_cr) {
      after_cr = false;
      continue;
    }
    after_cr = c == '\r';
    if (c == '\n' || c == '\r') ++ends;
  }
  return ends;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kinloom::OwnedFile file(std::tmpfile());
  if (!file) return 0;
  if (size > 0 && std::fwrite(data, 1, size, file.get()) != size) return 0;
  std::rewind(file.get());
  const kinloom::EncodingChoice choice = kinloom::ChooseEncoding(file.get());
  Check(std::ftell(file.get()) == 0);
  Check(choice.bom <= size);

  std::string first;
  long invalid = -1;
  for (const std::size_t block :
       {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{1} << 16}) {
    kinloom::DecodingSource source(file.get(), choice, nullptr, {}, block);
    for (const std::size_t read : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      const std::string text = ReadAll(source, read);
      if (invalid < 0) {
        first = text;
        invalid = source.invalid_count();
        Check(kinloom::IsValidUtf8(text));
        long lfs = 0;
        for (const char c : text) lfs += c == '\n';
        Check(lfs == LineEnds(data, size, choice));
        Check((invalid == 0) == (source.first_invalid_line() == 0));
        Check(source.first_invalid_line() <= lfs + 1);
      }
      Check(text == first);
      Check(source.invalid_count() == invalid);
      source.Rewind();
    }
  }
  return 0;
}
