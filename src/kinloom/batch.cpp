#include "kinloom/batch.h"

#include <ostream>

namespace kinloom {

int RunBatch(const BatchOptions& options, BatchEnv& env) {
  *env.err << "kinloom: batch mode is not built yet: " << options.file << '\n';
  return 1;
}

}  // namespace kinloom
