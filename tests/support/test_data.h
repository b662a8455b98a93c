// The small levels in tests/data, made by the project's level script.
#pragma once

#include <string>

#include "platform/platform.h"

namespace varnel::testing {

inline std::string TestDataPath(const std::string& name) {
  return VARNEL_TEST_DATA + name;
}
inline std::string TestData(const std::string& name) {
  return platform::ReadFileBytes(TestDataPath(name));
}

}  // namespace varnel::testing
