// The compile tools as the batch runner finds them: the known tools offered in
// place of missing ones, the threads an empty field stands for, and the names
// kept in the settings file when the user takes them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "compile/tool_finder.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"

namespace {

using varnel::LevelSettings;
using varnel::Stage;
using varnel::ToolSystem;
using varnel::testing::TempDir;

// A tools folder holding the named files (empty, executable).
std::string ToolsFolder(const TempDir& dir, const std::vector<std::string>& files) {
  const std::string folder = dir.path() + "tools";
  platform::CreateDir(folder);
  for (const std::string& file : files) {
    dir.Write("tools/" + file, "#!/bin/sh\n");
    ::chmod((folder + "/" + file).c_str(), 0755);
  }
  return folder;
}

std::string Swaps(const std::vector<varnel::ToolSwap>& swaps) {
  std::string text;
  for (const auto& s : swaps) text += (text.empty() ? "" : ", ") + s.from + "->" + s.to;
  return text;
}

TEST(ToolFinder, KnownToolsAreOfferedForTheNamedOnesTheFolderLacks) {
  const std::vector<std::string> kSdhlt = {"hlcsg", "hlbsp", "hlvis", "hlrad"};
  const std::vector<std::string> kSdhltExe = {"hlcsg.exe", "hlbsp.exe", "hlvis.exe", "hlrad.exe"};
  const std::array<std::string, 4> kDefaults = LevelSettings().tool_names;
  const std::array<std::string, 4> kHl = {"hlcsg", "hlbsp", "hlvis", "hlrad"};
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::array<std::string, 4> names;
    ToolSystem system;
    std::string swaps;
  } const kCases[] = {
      {"SDHLT's Linux build for the classic names", kSdhlt, kDefaults, ToolSystem::Posix,
       "qcsg.exe->hlcsg, qbsp2.exe->hlbsp, vis.exe->hlvis, qrad.exe->hlrad"},
      {"SDHLT's Windows build", kSdhltExe, kDefaults, ToolSystem::Posix,
       "qcsg.exe->hlcsg.exe, qbsp2.exe->hlbsp.exe, vis.exe->hlvis.exe, qrad.exe->hlrad.exe"},
      {"both builds: POSIX takes its own",
       {"hlcsg", "hlcsg.exe"},
       kDefaults,
       ToolSystem::Posix,
       "qcsg.exe->hlcsg"},
      {"both builds: Windows takes the .exe",
       {"hlcsg", "hlcsg.exe"},
       kDefaults,
       ToolSystem::Windows,
       "qcsg.exe->hlcsg.exe"},
      {"a Linux build alone is no Windows program", {"hlvis"}, kDefaults, ToolSystem::Windows, ""},
      {"the classic names without .exe are found as they are",
       {"qcsg", "qbsp2", "vis", "qrad"},
       kDefaults,
       ToolSystem::Posix,
       ""},
      {"the named tools are there",
       {"qcsg.exe", "qbsp2.exe", "vis.exe", "qrad.exe", "hlcsg"},
       kDefaults,
       ToolSystem::Posix,
       ""},
      {"one stage short",
       {"qcsg.exe", "qbsp2.exe", "hlvis", "qrad.exe"},
       kDefaults,
       ToolSystem::Posix,
       "vis.exe->hlvis"},
      {"SDHLT's names with the classic tools",
       {"qcsg.exe", "qbsp2.exe", "vis.exe", "qrad.exe"},
       kHl,
       ToolSystem::Posix,
       "hlcsg->qcsg.exe, hlbsp->qbsp2.exe, hlvis->vis.exe, hlrad->qrad.exe"},
      {"SDHLT first when the folder holds both",
       {"hlrad", "qrad"},
       {"a", "b", "c", "d"},
       ToolSystem::Posix,
       "d->hlrad"},
      {"a folder without known tools", {"compile.sh"}, kDefaults, ToolSystem::Posix, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LevelSettings s;
    s.tools_folder = ToolsFolder(dir, c.files);
    s.tool_names = c.names;
    EXPECT_EQ(Swaps(varnel::ToolSwaps(s, c.system)), c.swaps);
  }
}

TEST(ToolFinder, NothingIsOfferedWhenNoStageThatRunsNeedsIt) {
  TempDir dir;
  LevelSettings s;
  s.tools_folder = ToolsFolder(dir, {"qcsg.exe", "qbsp2.exe", "hlrad", "hlvis"});
  EXPECT_EQ(Swaps(varnel::ToolSwaps(s)), "vis.exe->hlvis, qrad.exe->hlrad");
  // With RAD off VIS still needs its tool, and both are offered at once.
  s.Option(varnel::StageToggle(Stage::Rad)).on = false;
  EXPECT_EQ(Swaps(varnel::ToolSwaps(s)), "vis.exe->hlvis, qrad.exe->hlrad");
  s.Option(varnel::StageToggle(Stage::Vis)).on = false;
  EXPECT_EQ(Swaps(varnel::ToolSwaps(s)), "");
  // The user's own batch runs whatever it names.
  s.Option(varnel::StageToggle(Stage::Vis)).on = true;
  s.generate_batch = false;
  EXPECT_EQ(Swaps(varnel::ToolSwaps(s)), "");
}

// A program on PATH stands in for a stage's tool only when the settings name it
// exactly; the tools folder's known tool is offered for every stage whose tool is
// not in the folder, and the hint says where each was found.
TEST(ToolFinder, AProgramOnPathIsTakenByItsExactNameOnly) {
  TempDir dir;
  const std::string saved = std::getenv("PATH");
  ToolsFolder(dir, {});
  dir.Write("bin/vis", "#!/bin/sh\n");  // an editor of that name, say
  ::chmod((dir / "bin/vis").c_str(), 0755);
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  LevelSettings s;
  s.map = "/maps/castle.map";
  s.tools_folder = ToolsFolder(dir, {"hlcsg", "hlbsp", "hlvis", "hlrad"});
  s.tool_names = {"hlcsg", "hlbsp", "vis.exe", "hlrad"};

  EXPECT_EQ(varnel::FindTools(s)[2].path, "");
  EXPECT_EQ(Swaps(varnel::ToolSwaps(s)), "vis.exe->hlvis");
  EXPECT_NE(varnel::ToolsHint(s).find("\nVIS: vis.exe, not found\n"), std::string::npos);
  EXPECT_TRUE(varnel::ToolsFromPath(s).empty());

  s.tool_names[2] = "vis";
  EXPECT_EQ(varnel::FindTools(s)[2].path, dir / "bin/vis");
  EXPECT_TRUE(varnel::FindTools(s)[2].on_path);
  EXPECT_EQ(Swaps(varnel::ToolSwaps(s)), "vis->hlvis");
  EXPECT_NE(varnel::ToolsHint(s).find("\nVIS: vis, found on PATH as " + (dir / "bin/vis") + "\n"),
            std::string::npos)
      << varnel::ToolsHint(s);
  EXPECT_EQ(varnel::ToolsFromPath(s),
            std::vector<std::string>{"VIS runs vis from PATH: " + (dir / "bin/vis")});
  // Found in the tools folder, a tool is never offered another.
  s.tool_names[2] = "hlvis";
  EXPECT_FALSE(varnel::FindTools(s)[2].on_path);
  EXPECT_EQ(Swaps(varnel::ToolSwaps(s)), "");
  ::setenv("PATH", saved.c_str(), 1);
}

TEST(ToolFinder, TheQuestionNamesBothSets) {
  using varnel::ToolSwap;
  EXPECT_EQ(varnel::ToolSwapQuestion({{Stage::Csg, "qcsg.exe", "hlcsg"},
                                      {Stage::Bsp, "qbsp2.exe", "hlbsp"},
                                      {Stage::Vis, "vis.exe", "hlvis"},
                                      {Stage::Rad, "qrad.exe", "hlrad"}}),
            "The tools folder has hlcsg, hlbsp, hlvis and hlrad, not qcsg.exe, qbsp2.exe, vis.exe "
            "and qrad.exe. Use them?");
  EXPECT_EQ(varnel::ToolSwapQuestion({{Stage::Vis, "vis.exe", "hlvis"}}),
            "The tools folder has hlvis, not vis.exe. Use it?");
  EXPECT_EQ(varnel::SwappedToolNames({"a", "b", "c", "d"}, {{Stage::Bsp, "b", "hlbsp"}}),
            (std::array<std::string, 4>{"a", "hlbsp", "c", "d"}));
}

TEST(ToolFinder, AnEmptyThreadsFieldGivesEveryCoreToPosixProgramsOnly) {
  EXPECT_EQ(varnel::EmptyFieldThreads(ToolSystem::Posix, false, 8), 8);
  EXPECT_EQ(varnel::EmptyFieldThreads(ToolSystem::Posix, true, 8), 0);  // through wine
  EXPECT_EQ(varnel::EmptyFieldThreads(ToolSystem::Windows, true, 8), 0);
  EXPECT_EQ(varnel::EmptyFieldThreads(ToolSystem::Windows, false, 8), 0);

  // Found in a real folder: a Linux build, a Windows build and a missing tool.
  TempDir dir;
  LevelSettings s;
  s.map = "/maps/castle.map";
  s.tools_folder = ToolsFolder(dir, {"hlcsg", "hlvis"});
  dir.Write("tools/hlbsp.exe", "MZ\x90");
  s.tool_names = {"hlcsg", "hlbsp.exe", "hlvis.exe", "hlrad"};
  s.Option(*varnel::FindOptionBySetting("vis", "threads")).text = "3";
  const varnel::ToolRun run = varnel::ToolRunFor(varnel::FindTools(s), ToolSystem::Posix, 8);
  EXPECT_EQ(run.threads, (std::array<int, 4>{8, 0, 8, 0}));
  EXPECT_EQ(
      varnel::StageBatch(s, run),
      (std::vector<std::string>{"hlcsg  -threads 8 \"/maps/castle\"", "hlbsp.exe  \"/maps/castle\"",
                                "hlvis.exe  -threads 3 \"/maps/castle\"",  // the user's own
                                "hlrad  \"/maps/castle\""}));
  // On Windows the lines are those of the fields alone.
  EXPECT_EQ(varnel::ToolRunFor(varnel::FindTools(s), ToolSystem::Windows, 8).threads,
            (std::array<int, 4>{}));
}

TEST(ToolFinder, TheToolsHintSaysWhatWillRunAndWhetherItIsThere) {
  TempDir dir;
  LevelSettings s;
  EXPECT_EQ(varnel::ToolsHint(s).find("will run"), std::string::npos);
  s.tools_folder = ToolsFolder(dir, {"hlcsg", "qbsp2"});
  dir.Write("tools/hlvis", "MZ");
  s.tool_names = {"hlcsg", "qbsp2.exe", "hlvis", "qrad.exe"};
  s.Option(varnel::StageToggle(Stage::Rad)).on = false;
  const std::string hint = varnel::ToolsHint(s);
  EXPECT_NE(hint.find("\nCSG: hlcsg, found\nBSP: qbsp2.exe, found as qbsp2\n"
                      "VIS: hlvis, found (through wine)\nRAD: qrad.exe, not found (stage off)"),
            std::string::npos)
      << hint;
}

// The default names missing and SDHLT's tools in the folder: the hint says
// what the folder has, which COMPILE will offer, not only "not found".
TEST(ToolFinder, TheToolsHintNamesTheKnownToolsTheFolderHas) {
  TempDir dir;
  LevelSettings s;
  s.tools_folder = ToolsFolder(dir, {"hlcsg.exe", "hlbsp.exe", "hlvis.exe", "hlrad.exe"});
  std::string hint = varnel::ToolsHint(s);
  EXPECT_NE(hint.find("\nCSG: qcsg.exe, not found\n"), std::string::npos) << hint;
  EXPECT_TRUE(hint.ends_with(
      "\nThe folder has hlcsg.exe, hlbsp.exe, hlvis.exe and hlrad.exe; COMPILE offers to use "
      "them."))
      << hint;
  s.tool_names = {"hlcsg.exe", "hlbsp.exe", "hlvis.exe", "qrad.exe"};
  EXPECT_TRUE(
      varnel::ToolsHint(s).ends_with("\nThe folder has hlrad.exe; COMPILE offers to use it."));
  s.tool_names[3] = "hlrad.exe";
  EXPECT_EQ(varnel::ToolsHint(s).find("The folder has"), std::string::npos);
  // A first run finds the folder among others only when it has every stage's tool.
  EXPECT_EQ(varnel::FolderWithKnownTools({dir / "missing", dir.path(), s.tools_folder}),
            s.tools_folder);
  EXPECT_EQ(varnel::FolderWithKnownTools({dir.path()}), "");
}

TEST(ToolFinder, TakenNamesGoIntoTheSectionInUseAndNothingElseChanges) {
  TempDir dir;
  const std::string before =
      "; my notes\r\n[files]\r\ntools=/t\r\n[tools]\r\nqcsgName=old.exe\r\nextra=1\r\n";
  const std::string path = dir.Write("varnel.ini", before);
  varnel::SaveToolNames(path, false, {"hlcsg", "", "hlvis", ""});
  EXPECT_EQ(dir.Read("varnel.ini"),
            "; my notes\r\n[files]\r\ntools=/t\r\n[tools]\r\nqcsgName=hlcsg\r\nextra=1\r\n"
            "visName=hlvis\r\n");
  varnel::SaveToolNames(path, true, {"", "", "", "hlrad"});
  EXPECT_TRUE(dir.Read("varnel.ini").ends_with("visName=hlvis\r\n[ztools]\r\nqradName=hlrad\r\n"));
  // Loaded back, each switch state picks its own section.
  LevelSettings loaded = varnel::LoadSettings(path, dir.path(), {}, LevelSettings());
  EXPECT_EQ(loaded.tool_names,
            (std::array<std::string, 4>{"hlcsg", "qbsp2.exe", "hlvis", "qrad.exe"}));
}

}  // namespace
