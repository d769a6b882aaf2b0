// The least any two-pass reader of a GEDCOM file has to do: read the file
// twice, front to back, through an 8 KiB buffer, finding every line end.
// bench/run times it next to KINLOOM on the same file.
//
//   floor FILE     prints the number of lines seen in each pass

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor FILE\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  static char buffer[8192];
  unsigned long long lines[2] = {0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) std::rewind(f);
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
      const char* p = buffer;
      const char* end = buffer + got;
      while (const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++lines[pass];
        p = static_cast<const char*>(nl) + 1;
      }
    }
  }
  std::fclose(f);
  std::printf("%llu %llu\n", lines[0], lines[1]);
  return lines[0] == lines[1] ? 0 : 1;
}
