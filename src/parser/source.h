#pragma once

// Where the line reader takes its bytes from: the GEDCOM file as it stands,
// or the file decoded to UTF-8 on the way in.

#include <cstddef>

namespace kinloom {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to n bytes into buf; fewer only at the end of the input (or on a read
  // error, which ends the input alike).
  virtual std::size_t Read(char* buf, std::size_t n) = 0;
  // Back to the first byte, for the second pass.
  virtual void Rewind() = 0;
};

}  // namespace kinloom
