#include "kinloom/options.h"

namespace kinloom {

// Placeholder until the option parser lands: FILE alone.
Command ParseCommandLine(int argc, const char* const* argv) {
  Command c;
  if (argc <= 1) return c;
  c.kind = CommandKind::kBatch;
  c.options.file = argv[argc - 1];
  return c;
}

}  // namespace kinloom
