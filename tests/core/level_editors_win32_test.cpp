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

constexpr const char* kEnding = "Software\\Classes\\.jmf";
constexpr const char* kType = "Software\\Classes\\VarnelTest.jmf";

bool SetText(const char* key, const char* value, const std::string& text) {
  return ::RegSetKeyValueA(HKEY_CURRENT_USER, key, value, REG_SZ, text.c_str(),
                           static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

// An editor that opens .jmf files is found by its program; one whose program
// is gone is not. The user's own .jmf association, if any, is put back.
TEST(LevelEditorPrograms, TheProgramThatOpensLevelFiles) {
  char saved[512] = {};
  DWORD size = sizeof(saved);
  const bool had = ::RegGetValueA(HKEY_CURRENT_USER, kEnding, nullptr, RRF_RT_REG_SZ, nullptr,
                                  saved, &size) == ERROR_SUCCESS;
  TempDir dir;
  const std::string editor = dir.Write("J.A.C.K/jack.exe", "MZ");
  ASSERT_TRUE(SetText(kEnding, nullptr, "VarnelTest.jmf"));
  ASSERT_TRUE(SetText((std::string(kType) + "\\shell\\open\\command").c_str(), nullptr,
                      "\"" + editor + "\" \"%1\""));

  std::vector<std::string> found = platform::LevelEditorPrograms();
  EXPECT_EQ(std::count_if(found.begin(), found.end(),
                          [&editor](const std::string& p) {
                            return ::lstrcmpiA(p.c_str(), editor.c_str()) == 0;
                          }),
            1);

  ::DeleteFileA(editor.c_str());
  found = platform::LevelEditorPrograms();
  EXPECT_EQ(std::count_if(found.begin(), found.end(),
                          [&editor](const std::string& p) {
                            return ::lstrcmpiA(p.c_str(), editor.c_str()) == 0;
                          }),
            0);

  ::RegDeleteTreeA(HKEY_CURRENT_USER, kType);
  if (had)
    SetText(kEnding, nullptr, saved);
  else
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kEnding);
}

}  // namespace
