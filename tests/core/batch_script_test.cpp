// What every system reads the same way: a parameter text split by the Windows
// rules and the names of batch files.
#include "compile/batch_script.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  struct Case {
    const char* text;
    Args args;
  } const kCases[] = {
      {"", {}},
      {"  \t ", {}},
      {"-dev +map arena", {"-dev", "+map", "arena"}},
      {"  -dev  \t+map   arena  ", {"-dev", "+map", "arena"}},
      {"+map \"big arena\" -x", {"+map", "big arena", "-x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"\"open ended", {"open ended"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"C:\\maps\\ x\\\\y", {"C:\\maps\\", "x\\\\y"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(varnel::SplitCommandLine(c.text), c.args) << c.text;
}

TEST(JoinCommandLine, IsSplitBackIntoTheSameArguments) {
  const Args kArgs[] = {
      {"C:\\Program Files\\VARNEL\\varnel-console.exe", "C:\\maps\\varnel.bat"},
      {"plain", "", "two words", "tab\there"},
      {"say \"hi\"", "a\\\"b", "ends\\", "ends in space\\", "\\\\server\\share\\"},
  };
  for (const Args& args : kArgs) {
    const std::string line = varnel::JoinCommandLine(args);
    EXPECT_EQ(varnel::SplitCommandLine(line), args) << line;
  }
  EXPECT_EQ(varnel::JoinCommandLine({"a", "b c", ""}), "a \"b c\" \"\"");
}

TEST(IsBatchFile, TakesBatAndCmdInAnyCase) {
  for (const char* name : {"varnel.bat", "/t/RUN.BAT", "x.Cmd", "/a.b/c.cMD"})
    EXPECT_TRUE(varnel::IsBatchFile(name)) << name;
  for (const char* name : {"hl.exe", "/t/bat", "/x.bat/hl", "notes.bat.txt", ""})
    EXPECT_FALSE(varnel::IsBatchFile(name)) << name;
}

}  // namespace
