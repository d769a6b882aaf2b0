/*
 * Finds control characters by their UTF-8 bytes, without decoding; the test and the removal share
 * one helper that measures the control at a position.
 */
#include "text/controls.h"

namespace kinloom {

namespace {

// The length of the control character at utf8[i], 0 when there is none.
std::size_t ControlAt(std::string_view utf8, std::size_t i) {
  const auto b = static_cast<unsigned char>(utf8[i]);
  if ((b < 0x20 && b != '\t') || b == 0x7F) return 1;
  // U+0080 to U+009F are C2 80 to C2 9F; C2 A0, the no-break space, is kept.
  if (b == 0xC2 && i + 1 < utf8.size()) {
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

}  // namespace

bool HasControls(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (ControlAt(utf8, i) != 0) return true;
  }
  return false;
}

std::string DropControls(std::string_view utf8, long* dropped) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = ControlAt(utf8, i);
    if (n == 0) {
      out += utf8[i++];
      continue;
    }
    // A two-byte control counts once; dropped must not be null here.
    ++*dropped;
    i += n;
  }
  return out;
}

}  // namespace kinloom
