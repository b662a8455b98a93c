// The two kinds of system a program is made for, as far as finding and
// starting programs cares: this one, or one named for a test.
#pragma once

#include "platform/platform.h"

namespace varnel {

using ProgramSystem = platform::System;
inline constexpr ProgramSystem kThisSystem = platform::kThisSystem;

}  // namespace varnel
