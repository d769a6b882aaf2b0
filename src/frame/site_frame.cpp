#include "frame/site_frame.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "utils/fatal.h"

namespace kinloom {

void WriteSiteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    Die(1, {Format("kinloom: cannot write %s: %s\n", path.c_str(), std::strerror(errno))});
  }
  // One write of the whole page: a stream buffer would cost an allocation
  // and a stat of every new file, and a copy.
  std::setvbuf(f, nullptr, _IONBF, 0);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int saved = errno;
  if (std::fclose(f) != 0 || !written) {
    Die(1, {Format("kinloom: cannot write %s: %s\n", path.c_str(),
                   std::strerror(written ? errno : saved))});
  }
}

}  // namespace kinloom
