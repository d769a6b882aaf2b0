#include "report/surnames.h"

namespace kinloom {

void MakeSurname() {}

}  // namespace kinloom
