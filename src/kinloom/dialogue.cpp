#include "kinloom/dialogue.h"

#include <istream>
#include <ostream>

namespace kinloom {

bool ReadAnswer(std::istream& in, std::string& answer) {
  answer.clear();
  if (!std::getline(in, answer)) return false;
  std::size_t kept = 0;
  for (const char c : answer) {
    if (c == '\r') continue;
    if (c == '\0') break;
    answer[kept++] = c;
  }
  answer.resize(kept < 1023 ? kept : 1023);
  return true;
}

void AskSettings(std::istream&, std::ostream&) {}
int is_valid_color(std::string&) { return 0; }

}  // namespace kinloom
