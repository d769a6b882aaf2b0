#include "process/living.h"

#include <ostream>

#include "core/kinloom.h"
#include "utils/idindex.h"
#include "utils/strings.h"

namespace kinloom {

long ExtractYear(std::string_view date) {
  std::size_t end = date.size();
  while (end > 0 && !IsAsciiDigit(static_cast<unsigned char>(date[end - 1]))) --end;
  if (end == 0) return 0;
  std::size_t start = end - 1;
  while (start > 0 && IsAsciiDigit(static_cast<unsigned char>(date[start - 1]))) --start;
  // The run starts with a digit, so the reader takes exactly the run and
  // saturates it at the 32-bit limit.
  return ReadDecimal(date.substr(start, end - start));
}

void GuessLiving(long born_after, long married_after, std::ostream& out) {
  out << "...Guessing if individuals are alive or not\n";
  for (long slot = 0; slot < ged.MAX_INDIVIDUALS; ++slot) {
    Individual& p = ged.individual[static_cast<std::size_t>(slot)];
    if (p.valid != 'Y' || p.deceased == 'Y') continue;
    if (ExtractYear(Str(p.birth_date)) > born_after) p.deceased = 'N';
    // Every spouse family is resolved, even once the person is known to be
    // living, so that a broken link is reported here and not later.
    for (std::int32_t k = 0; k < p.fams_count; ++k) {
      const Family* f = SpouseFamily(p, k);
      if (f != nullptr && ExtractYear(Str(f->marriage_date)) > married_after) p.deceased = 'N';
    }
  }
}

}  // namespace kinloom
