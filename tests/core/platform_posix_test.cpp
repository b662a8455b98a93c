// The platform layer's calls whose results are POSIX paths.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(PathSplitters, ExpandFileNameResolvesDoubledSeparatorsAndDots) {
  EXPECT_EQ(platform::ExpandFileName("/prog//vc/castle/../castle/./castle001.map"),
            "/prog/vc/castle/castle001.map");
  EXPECT_EQ(platform::ExpandFileName("/"), "/");
}

}  // namespace
