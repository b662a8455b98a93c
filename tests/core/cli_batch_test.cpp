// varnel-cli compile before anything runs: the settings loaded as the window
// loads them, the batch the window would write, --set, --preset and --print, and
// the errors that stop a compile before it starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_fixture.h"
#include "platform/platform.h"
#include "window_batch.h"

namespace {

using varnel::testing::CliTest;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A level, a tools folder and a settings file with ZHLT on, its own tool names,
// options of every stage and the WAD list, all in the program's folder.
class CliBatchTest : public CliTest {
 protected:
  CliBatchTest() {
    std::filesystem::create_directories(tools);
    settings = dir.Write("level settings.ini",
                         "[qcsg]\r\nwadinclude=1\r\nthreads=2\r\n"
                         "[qbsp2]\r\nleakonly=1\r\n"
                         "[vis]\r\nfast=0\r\n"
                         "[qrad]\r\nbounce=8\r\nlights=my lights.rad\r\nextra=1\r\n"
                         "[files]\r\nmap=" +
                             map + "\r\nbsp=" + bsp + "\r\ntools=" + tools +
                             "\r\n"
                             "[buttons]\r\nZHLT=1\r\n"
                             "[logging]\r\nCSGLog=1\r\n"
                             "[ztools]\r\nqcsgName=hlcsg\r\nqbsp2Name=hlbsp\r\nvisName=hlvis\r\n"
                             "qradName=hlrad\r\n");
    wads = dir.Write("VARNEL_WADS.cgf", "halflife.wad\r\nmy level.wad\r\n");
    dir.Write("fast.stg", "[vis]\r\nfast=1\r\n[qrad]\r\nbounce=2\r\n");
  }

  // What COMPILE in the window writes for the same settings file.
  std::string WindowBatch() {
    varnel::testing::WriteWindowBatch(dir.path(), settings);
    return dir.Read("tools/varnel.bat");
  }

  const std::string tools = dir / "tools";
  const std::string map = dir / "maps/arena.map";
  const std::string bsp = dir / "game maps";
  std::string settings, wads;
};

TEST_F(CliBatchTest, PrintWritesTheWindowsBatchAndLeavesTheFilesAlone) {
  const std::string settings_bytes = dir.Read("level settings.ini");
  const auto run = Run({"compile", "--print", settings});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Neither the batch nor, though ZHLT is on, the settings file or the WAD list is written.
  EXPECT_FALSE(platform::FileExists(dir / "tools/varnel.bat"));
  EXPECT_EQ(dir.Read("level settings.ini"), settings_bytes);
  EXPECT_EQ(dir.Read("VARNEL_WADS.cgf"), "halflife.wad\r\nmy level.wad\r\n");

  EXPECT_EQ(run.out, WindowBatch());
  // The ZHLT tool names, the WAD list and the options all took part.
  EXPECT_TRUE(run.out.starts_with(
      "hlcsg  -threads 2 -wadinclude \"halflife.wad\" -wadinclude \"my level.wad\""))
      << run.out;
  EXPECT_TRUE(Has(run.out, " -bounce 8")) << run.out;
  EXPECT_TRUE(Has(run.out, "COPY \"" + (dir / "maps/arena.pts") + "\" \"" + bsp + "\"\r\n"));
}

TEST_F(CliBatchTest, PrintShowsABatchMadeForAToolsFolderOnAnotherMachine) {
  const std::string gone = dir.path() + "gone";
  const auto run = Run({"compile", "--print", "--set", "files.tools=" + gone, settings});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.err,
            "varnel-cli: warning: the tools folder does not exist: " + gone + " (files.tools)\n");
  EXPECT_TRUE(run.out.starts_with("hlcsg ")) << run.out;
  EXPECT_FALSE(platform::FileExists(gone));
}

TEST_F(CliBatchTest, SetAndPresetChangeOnlyThisRun) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> present, absent;
  } const kCases[] = {
      {{"--set", "qrad.bounce=4"}, {" -bounce 4"}, {" -bounce 8"}},
      {{"--set", "qrad.bounce=4", "--set", "QRAD.BOUNCE=5"}, {" -bounce 5"}, {" -bounce 4"}},
      // ZHLT off: the [tools] names (none given: the defaults) and no ZHLT-only options.
      {{"--set", "buttons.ZHLT=0"}, {"qcsg.exe ", "qrad.exe "}, {"hlcsg", "-wadinclude"}},
      {{"--set", "buttons.qcsg=off", "--set", "buttons.vis=0"}, {"hlbsp "}, {"hlcsg", "hlvis"}},
      {{"--set", "files.map=" + dir.path() + "other/dm2.map"}, {"other/dm2.pts\""}, {"arena"}},
      {{"--set", "files.bsp="}, {"hlrad"}, {"COPY"}},
      // The stored settings load over the settings file; --set goes over both,
      // wherever it stands.
      {{"--preset", "fast"}, {" -fast", " -bounce 2"}, {" -bounce 8"}},
      {{"--set", "qrad.bounce=3", "--preset", "fast.stg"}, {" -fast", " -bounce 3"}, {"-bounce 2"}},
  };
  const std::string settings_bytes = dir.Read("level settings.ini");
  for (const auto& c : kCases) {
    std::vector<std::string> args{"compile", "--print"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(settings);
    const auto run = Run(args);
    SCOPED_TRACE(c.options.at(1));
    EXPECT_EQ(run.exit, 0) << run.err;
    for (const auto& part : c.present) EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
    for (const auto& part : c.absent) EXPECT_FALSE(Has(run.out, part)) << part << "\n" << run.out;
  }
  EXPECT_EQ(dir.Read("level settings.ini"), settings_bytes);
  EXPECT_EQ(dir.Read("fast.stg"), "[vis]\r\nfast=1\r\n[qrad]\r\nbounce=2\r\n");
}

TEST_F(CliBatchTest, TheDefaultSettingsFileIsTheOneBesideTheProgram) {
  std::filesystem::copy_file(settings, dir / "varnel.ini");
  // Started from another folder: the program's folder still counts.
  std::filesystem::create_directories(dir / "elsewhere");
  platform::SetCurrentDir(dir / "elsewhere");
  const auto run = Run({"compile", "--print"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("hlcsg ")) << run.out;
}

TEST_F(CliBatchTest, WithGenerateOffTheBatchThatIsThereIsUsed) {
  const auto missing = Run({"compile", "--print", "--set", "buttons.genbat=0", settings});
  EXPECT_EQ(missing.exit, 2);
  EXPECT_EQ(missing.err, "varnel-cli: no batch file to run: " + (dir / "tools/varnel.bat") +
                             " (\"Generate BAT File\" is off: buttons.genbat=0)\n");

  const std::string mine = "@echo off\r\nhlcsg -mine arena\n";
  dir.Write("tools/varnel.bat", mine);
  const auto run = Run({"compile", "--print", "--set", "buttons.genbat=0", settings});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, mine);
  EXPECT_EQ(dir.Read("tools/varnel.bat"), mine);
}

TEST_F(CliBatchTest, WhatStopsACompileBeforeItStarts) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } const kCases[] = {
      {{"compile", dir / "missing.ini"}, "settings file not found: " + (dir / "missing.ini")},
      {{"compile", dir.path()}, "not a settings file: " + dir.path() + " is a folder"},
      {{"compile", "--preset", "slow", settings},
       "no stored settings named slow (" + dir.path() + "slow.stg)"},
      {{"compile", "--set", "files.tools=", settings},
       "no tools folder in the settings: files.tools is empty"},
      {{"compile", "--set", "files.tools=" + dir.path() + "gone", settings},
       "the tools folder does not exist: " + dir.path() + "gone (files.tools)"},
      // No varnel.ini beside the program: the form defaults, which name no tools.
      {{"compile"}, "no tools folder in the settings: files.tools is empty"},
  };
  for (const auto& c : kCases) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(run.err, "varnel-cli: " + c.error + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(platform::FileExists(dir / "varnel.ini"));
}

}  // namespace
