#include "media/media_path.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kinloom {
namespace {

// A part that reads "." only once decoded is dropped like a written one, so
// no part a caller joins to a root names the folder itself; ".." stays for the
// caller to refuse.
TEST(MediaPathTest, DecodedDotsAreDroppedAndDoubleDotsKept) {
  struct Case {
    const char* ref;
    bool decode;
    std::vector<std::string> parts;
  };
  const Case kCases[] = {
      {"%2e", true, {}},
      {"media/%2E/a.jpg", true, {"media", "a.jpg"}},
      {"media/%2e%2e/a.jpg", true, {"media", "..", "a.jpg"}},
      {"media/%2e/a.jpg", false, {"media", "%2e", "a.jpg"}},
      {"media\\.\\a.jpg", false, {"media", "a.jpg"}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseReference(c.ref, c.decode).parts, c.parts) << c.ref;
  }
}

}  // namespace
}  // namespace kinloom
