#pragma once

// The one owner of an open C file: closes it, unchecked, when no caller
// closed it first and asked how that went.

#include <cstdio>
#include <memory>

namespace kinloom {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace kinloom
