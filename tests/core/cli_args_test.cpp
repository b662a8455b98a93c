// varnel-cli's command line: usage errors, --set checked against the settings
// keys, and the help and version texts.
#include "cli/cli_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using varnel::cli::ParseCommandLine;
using varnel::cli::ParseOverride;
using varnel::testing::CliTest;

TEST_F(CliTest, BadUsageIsOneLineOnStandardErrorWithExitStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } const kCases[] = {
      {{}, "no command given"},
      {{"build"}, "unknown command: build"},
      {{"compile", "--fast"}, "unknown option for compile: --fast"},
      {{"compile", "--yes"}, "unknown option for compile: --yes"},
      {{"versions", "list", "--print"}, "unknown option for versions: --print"},
      {{"versions", "list", "--preset", "fast"}, "unknown option for versions: --preset"},
      {{"compile", "--set"}, "--set needs a value"},
      {{"compile", "--preset="}, "--preset needs a name"},
      {{"compile", "--set", "qrad.bounce"}, "--set needs SECTION.KEY=VALUE"},
      {{"compile", "--set", "bounce=4"}, "--set needs SECTION.KEY=VALUE"},
      {{"compile", "--set", "qrad.bouncy=4"}, "unknown settings key: qrad.bouncy"},
      {{"compile", "--set=files.mapp=x"}, "unknown settings key: files.mapp"},
      {{"compile", "--set", "qcsg.v=maybe"}, "qcsg.v=maybe: the value must be 1 or 0"},
      {{"compile", "--set", "tools.qcsgName="}, "the tool's name must be one line, not empty"},
      {{"compile", "--set", "tools.csgName=hlcsg"}, "unknown settings key: tools.csgName"},
      {{"compile", "--set", "buttons.VCTimer=ten"}, "the value must be a number"},
      // Several settings files are a queue of levels; the game starts on one.
      {{"compile", "--play", "a.ini", "b.ini"}, "--play starts the game on one level"},
      {{"report", "a.bsp", "a.ini", "b.ini"}, "unexpected argument: b.ini"},
      {{"versions"}, "versions needs an action"},
      {{"versions", "purge"}, "unknown versions action: purge"},
      {{"versions", "rollback"}, "rollback needs a version number"},
      {{"versions", "delete", "x1"}, "not a version number: \"x1\""},
      {{"versions", "delete", "0"}, "not a version number"},
      {{"versions", "delete", "1000"}, "not a version number"},
      {{"versions", "list", "a.ini", "b.ini"}, "unexpected argument: b.ini"},
      {{"help", "run"}, "no help for \"run\""},
  };
  for (const auto& c : kCases) {
    const auto run = Run(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("varnel-cli: ")) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

TEST(CliArgs, SetTakesTheKeyAsTheSettingsFileSpellsIt) {
  struct Case {
    std::string arg, section, key, value;
  } const kCases[] = {
      {"qrad.bounce=4", "qrad", "bounce", "4"},
      {"QRAD.Bounce=4", "qrad", "bounce", "4"},  // names match in any letter case
      {"buttons.vcon=on", "buttons", "VCON", "1"},
      {"buttons.genbat=off", "buttons", "genbat", "0"},
      {"qcsg.v=yes", "qcsg", "v", "1"},
      {"qcsg.v=2", "qcsg", "v", "1"},
      {"buttons.VCTimer=0x10", "buttons", "VCTimer", "0x10"},
      {"files.cline=+developer 1 -dev=2", "files", "cline", "+developer 1 -dev=2"},
      {"files.bsp=", "files", "bsp", ""},
      {"tools.qcsgName=hlcsg", "tools", "qcsgName", "hlcsg"},
      {"ZTOOLS.QRADNAME=hlrad.exe", "ztools", "qradName", "hlrad.exe"},
  };
  for (const auto& c : kCases) {
    const varnel::SettingsOverride o = ParseOverride(c.arg);
    EXPECT_EQ(o.section + "." + o.key + "=" + o.value, c.section + "." + c.key + "=" + c.value);
  }
}

TEST(CliArgs, OptionsAndOperandsInAnyOrder) {
  const auto c = ParseCommandLine({"varnel-cli", "compile", "--set", "qrad.bounce=4", "my.ini",
                                   "--preset=fast", "--print", "--set=vis.fast=1"});
  EXPECT_EQ(c.kind, varnel::cli::CommandKind::kCompile);
  EXPECT_EQ(c.settings, "my.ini");
  EXPECT_EQ(c.preset, "fast");
  EXPECT_TRUE(c.print);
  ASSERT_EQ(c.overrides.size(), 2u);
  EXPECT_EQ(c.overrides[1].key, "fast");

  const auto v =
      ParseCommandLine({"varnel-cli", "versions", "-y", "rollback", "007", "--", "-x.ini"});
  EXPECT_EQ(v.action, varnel::cli::VersionsAction::kRollback);
  EXPECT_EQ(v.version, 7);
  EXPECT_TRUE(v.yes);
  EXPECT_EQ(v.settings, "-x.ini");
}

TEST_F(CliTest, HelpForTheProgramAndEachCommandAndTheVersion) {
  struct Case {
    std::vector<std::string> args;
    std::string starts;
  } const kCases[] = {
      {{"--help"}, "Usage: varnel-cli COMMAND"},
      {{"-h"}, "Usage: varnel-cli COMMAND"},
      {{"help", "compile"}, "Usage: varnel-cli compile"},
      {{"compile", "--help"}, "Usage: varnel-cli compile"},
      {{"compile", "--set", "qrad.bounce=4", "-h"}, "Usage: varnel-cli compile"},
      {{"versions", "--help"}, "Usage: varnel-cli versions"},
      {{"versions", "clear", "--help"}, "Usage: varnel-cli versions"},
      {{"--version"}, "varnel-cli "},
  };
  for (const auto& c : kCases) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit, 0);
    EXPECT_TRUE(run.out.starts_with(c.starts)) << run.out;
    EXPECT_EQ(run.err, "");
  }
  // The compile help lists every settings key by section.
  const std::string help = Run({"compile", "--help"}).out;
  EXPECT_NE(help.find("qrad: dump extra"), std::string::npos) << help;
  EXPECT_NE(help.find(" VCOverwrite"), std::string::npos);
}

}  // namespace

namespace {

// Each system's help names its own folders and habits, none of the other's.
TEST(CliHelp, EachSystemsHelpNamesOnlyItsOwnFoldersAndHabits) {
  using platform::System;
  struct Case {
    System system;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {System::Posix,
       {"over ssh", "$XDG_DATA_HOME/varnel", "inotify", "SIGTERM", "-threads N"},
       {"%APPDATA%", "on Windows", "change notifications"}},
      {System::Windows,
       {"a batch file", "%APPDATA%\\VARNEL", "change notifications"},
       {"Linux", "ssh", "XDG", "~/", "inotify", "SIGTERM", "SIGHUP", "On Windows"}},
  };
  for (const Case& c : cases) {
    std::string all;
    for (const char* topic : {"", "compile", "watch", "versions", "leak", "report", "games"})
      all += varnel::cli::HelpText(topic, c.system);
    for (const std::string& text : c.present) EXPECT_NE(all.find(text), std::string::npos) << text;
    for (const std::string& text : c.absent) EXPECT_EQ(all.find(text), std::string::npos) << text;
  }
}

}  // namespace
