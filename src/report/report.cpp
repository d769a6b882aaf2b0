#include "report/report.h"

#include <ostream>

namespace kinloom {

int ProducePages(std::ostream&, const BuildStamp&) { return 1; }

}  // namespace kinloom
