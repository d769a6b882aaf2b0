#include "report/data_pages.h"

namespace kinloom {

void MakePages() {}
void MakeIndividual(CrlfWriter&, long) {}

}  // namespace kinloom
