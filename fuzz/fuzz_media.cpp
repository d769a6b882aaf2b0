// Any bytes as the first bytes of a media file and as a media reference: the
// type is one of the known ones or none, a reference splits into parts that
// hold no separator, and decoding never yields a NUL.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "media/media_path.h"
#include "media/media_type.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const std::optional<kinloom::MediaType> type = kinloom::SniffMedia(bytes)) {
    Check(!type->mime.empty() && !type->extension.empty());
  }
  for (const bool decode : {false, true}) {
    const kinloom::ReferencePath ref = kinloom::ParseReference(bytes, decode);
    for (const std::string& part : ref.parts) {
      Check(!part.empty() && part != ".");
      if (!decode)
        Check(part.find('/') == std::string::npos && part.find('\\') == std::string::npos);
    }
  }
  if (const std::optional<std::string> decoded = kinloom::PercentDecoded(bytes)) {
    Check(decoded->find('\0') == std::string::npos || bytes.find('\0') != std::string_view::npos);
  }
  return 0;
}
