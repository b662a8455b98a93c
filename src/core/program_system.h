// The two kinds of system a program is made for, as far as finding and
// starting programs cares: this one, or one named for a test.
#pragma once

namespace varnel {

enum class ProgramSystem { Posix, Windows };
#ifdef _WIN32
inline constexpr ProgramSystem kThisSystem = ProgramSystem::Windows;
#else
inline constexpr ProgramSystem kThisSystem = ProgramSystem::Posix;
#endif

}  // namespace varnel
