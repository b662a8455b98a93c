// The level editors as the shell's file associations name them on Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/level_editors.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;

constexpr const char* kEnding = ".jmf";
constexpr const char* kType = "VarnelTest.jmf";

// A registry text of the file types. Windows keeps a user's own under
// HKEY_CURRENT_USER\Software\Classes; wine reads only HKEY_CLASSES_ROOT's
// own keys, which a test under wine may write.
bool SetClassText(HKEY root, const std::string& key, const std::string& text) {
  const std::string path = root == HKEY_CURRENT_USER ? "Software\\Classes\\" + key : key;
  return ::RegSetKeyValueA(root, path.c_str(), nullptr, REG_SZ, text.c_str(),
                           static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

void RemoveClassKeys(HKEY root) {
  const std::string prefix = root == HKEY_CURRENT_USER ? "Software\\Classes\\" : "";
  ::RegDeleteTreeA(root, (prefix + kType).c_str());
  ::RegDeleteTreeA(root, (prefix + kEnding).c_str());
}

long Count(const std::vector<std::string>& programs, const std::string& program) {
  return std::count_if(programs.begin(), programs.end(), [&program](const std::string& p) {
    return ::lstrcmpiA(p.c_str(), program.c_str()) == 0;
  });
}

// An editor that opens .jmf files is found by its program, once; one whose
// program is gone is not. The test's file type goes again at the end.
TEST(LevelEditorPrograms, TheProgramThatOpensLevelFiles) {
  char existing[512] = {};
  DWORD size = sizeof(existing);
  if (::RegGetValueA(HKEY_CLASSES_ROOT, kEnding, nullptr, RRF_RT_REG_SZ, nullptr, existing,
                     &size) == ERROR_SUCCESS)
    GTEST_SKIP() << ".jmf files open with " << existing << " here";
  TempDir dir;
  const std::string editor = dir.Write("J.A.C.K/jack.exe", "MZ");
  HKEY root = HKEY_CURRENT_USER;
  for (HKEY where : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
    root = where;
    ASSERT_TRUE(SetClassText(root, kEnding, kType));
    ASSERT_TRUE(SetClassText(root, std::string(kType) + "\\shell\\open\\command",
                             "\"" + editor + "\" \"%1\""));
    if (Count(platform::LevelEditorPrograms(), editor) > 0) break;
    RemoveClassKeys(root);
  }
  EXPECT_EQ(Count(platform::LevelEditorPrograms(), editor), 1);

  ::DeleteFileA(editor.c_str());
  EXPECT_EQ(Count(platform::LevelEditorPrograms(), editor), 0);
  RemoveClassKeys(root);
}

}  // namespace
