// A batch line's program found on Windows as the command interpreter finds it:
// the batch's folder first, then the folders of PATH in order, ".exe" added to a
// name without extension.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "compile/batch_program.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;

TEST(BatchProgram, TheFolderFirstThenEachPathFolderInOrder) {
  TempDir dir;
  const std::string tools = dir / "tools";
  const std::string first = dir / "first";
  const std::string second = dir / "second";
  dir.Write("tools/hlcsg.exe", "MZ");
  dir.Write("first/hlbsp.exe", "MZ");
  dir.Write("second/hlbsp.exe", "MZ");
  dir.Write("second/hlvis.exe", "MZ");
  dir.Write("tools/hlvis.exe", "MZ");
  const char* before = std::getenv("PATH");
  const std::string saved = before ? before : "";
  // Empty entries are passed over, as the interpreter does.
  ::_putenv_s("PATH", (";" + first + ";;" + second + ";").c_str());

  EXPECT_EQ(varnel::FindProgramFile("hlcsg", tools), tools + "\\hlcsg.exe");
  EXPECT_EQ(varnel::FindProgramFile("hlvis.exe", tools), tools + "\\hlvis.exe");
  EXPECT_EQ(varnel::FindProgramFile("hlbsp", tools), first + "\\hlbsp.exe");
  EXPECT_EQ(varnel::FindProgramFile("hlrad", tools), "");
  // A name with a folder in it is never looked for along PATH.
  EXPECT_EQ(varnel::FindProgramFile("sub\\hlbsp.exe", tools), "");

  ::_putenv_s("PATH", saved.c_str());
}

}  // namespace
