#include "report/gendex.h"

namespace kinloom {

int MakeGendexTxt() { return 1; }

}  // namespace kinloom
