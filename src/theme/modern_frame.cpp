#include "theme/modern_frame.h"

#include <cstdio>

#include "utils/fatal.h"

namespace kinloom {

// Placeholder until the modern theme lands.
void WriteModernPage(const std::filesystem::path& dir, const ModernPage& page,
                     std::string_view body) {
  const std::string path = (dir / page.file).string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Die(1, {Format("kinloom: cannot write %s\n", path.c_str())});
  std::string all = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    page.title + "</title>\n</head>\n<body>\n<main>\n";
  all += body;
  all += "</main>\n</body>\n</html>\n";
  const bool ok = std::fwrite(all.data(), 1, all.size(), f) == all.size();
  if (std::fclose(f) != 0 || !ok) Die(1, {Format("kinloom: cannot write %s\n", path.c_str())});
}

}  // namespace kinloom
