#include <gtest/gtest.h>

#include "kinloom/driver.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::ExpectFatal;
using testing::Joined;

TEST(Allocation, TablesThatDoNotFitEndTheRun) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer ends the process on a failed operator new instead of
  // throwing, so the failure can only be shown without it.
  GTEST_SKIP() << "not under AddressSanitizer";
#endif
  ResetRun();
  ged.MAX_INDIVIDUALS = 1'000'000'000'000'000L;  // far beyond any memory, within max_size
  ged.MAX_FAMILIES = 2;
  const Fatal f = ExpectFatal([] { AllocateTables(); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(Joined(f),
            "****************************************************\n"
            "Error allocating internal data structures\n"
            "If you are running MS Windows, you may wish to exit it to\n"
            "increase available memory.\n"
            "KINLOOM aborting\n");
  ResetRun();
}

}  // namespace
}  // namespace kinloom
