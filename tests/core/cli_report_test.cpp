// varnel-cli report and compile --report: the table of a compiled level's
// limits, its JSON, the exit status of a limit passed, damaged levels, and the
// figures kept from one compile to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "cli_fixture.h"
#include "support/test_data.h"

#ifndef _WIN32
#include "support/stand_in_tools.h"
#endif

namespace {

using varnel::testing::TestData;

class CliReport : public varnel::testing::CliTest {
 protected:
  void SetUp() override {
    bsp = dir.Write("maps/rooms3.bsp", TestData("rooms3.bsp"));
    dir.Write("tools/varnel.wad", TestData("varnel.wad"));
  }
  std::string bsp;
  const std::string tools = "--set=files.tools=" + dir.path() + "tools";
};

TEST_F(CliReport, PrintsEveryLimitFullestFirst) {
  const auto run = Run({"report", tools, bsp});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.substr(0, run.out.find('\n', run.out.find('\n') + 1) + 1),
            "Level rooms3\nlimit         figure        of  full    last  best   note\n");
  for (const char* line : {
           "coordinates     1552      4096  37.9%     new   new   game\n"
           "AllocBlock         4        64   6.2%     new   new   game\n",
           "planes           120     32768   0.4%     new   new   tools\n",
           "Entities: 11 (light 9, info_player_start 1, worldspawn 1)\n",
           "WAD varnel.wad: 1 texture (",
           "Fullest: coordinates 1552 of 4096, no earlier compile\n",
       })
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  EXPECT_EQ(run.out.find("Missing textures"), std::string::npos);

  const auto json = Run({"report", "--json", tools, bsp});
  EXPECT_EQ(json.exit, 0);
  EXPECT_NE(json.out.find("{\"name\": \"AllocBlock\", \"figure\": 4, \"limit\": 64,"),
            std::string::npos);
  EXPECT_NE(json.out.find("\"textures_missing\": []"), std::string::npos);

  // Without the WAD in the tools folder its texture is missing.
  const auto missing = Run({"report", bsp});
  EXPECT_NE(missing.out.find("Missing textures (in neither the level nor its WADs; the game "
                             "shows them as missing): varnel_grey\n"),
            std::string::npos);
}

TEST_F(CliReport, ExitStatusAndMessages) {
  std::string passed = TestData("rooms3.bsp");
  // The world model's leaves (its record's 14th number) past the game's 8192.
  const std::size_t models = static_cast<unsigned char>(passed[4 + 8 * 14]) |
                             static_cast<unsigned char>(passed[5 + 8 * 14]) << 8 |
                             static_cast<unsigned char>(passed[6 + 8 * 14]) << 16;
  passed[models + 52] = 0;
  passed[models + 53] = 0x30;  // 12288
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* text;  // in the output or the error
  } const kCases[] = {
      {{"report", dir.Write("maps/big.bsp", passed)}, 3, "PASSED worldleaves: The game keeps room"},
      {{"report", dir.Write("maps/cut.bsp", TestData("rooms3.bsp").substr(0, 5000))},
       2,
       "cut.bsp: the entdata lump runs past the end of the file"},
      {{"report", dir / "maps/none.bsp"}, 2, "no level file"},
      {{"report"}, 2, "report needs the level's .bsp file"},
      {{"report", "--warn", "0", bsp}, 2, "--warn takes a percentage from 1 to 100"},
      {{"report", "--warn=5", bsp},
       0,
       "coordinates     1552      4096  37.9%     new   new   game warning"},
      {{"report", "--help"}, 0, "Exit status: 0 when every figure is within its limit; 3"},
      {{"help", "report"}, 0, "Usage: varnel-cli report"},
  };
  for (const Case& c : kCases) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit) << c.args.back() << run.err;
    EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << run.out << run.err;
  }
}

#ifndef _WIN32
TEST_F(CliReport, CompileReportKeepsTheFiguresForTheNextCompile) {
  const varnel::testing::StandInLevel level{dir};
  varnel::testing::WriteStandInTools(level.tools);
  // RAD writes the compiled level the report reads.
  const std::string rad = level.tools + "/qrad.exe";
  std::ofstream(rad, std::ios::binary)
      << "#!/bin/sh\nfor last; do :; done\ncp '" << bsp << "' \"$last.bsp\"\n";
  dir.Write("varnel.ini", "[files]\r\nmap=" + level.map + "\r\nbsp=" + level.bsp +
                              "\r\ntools=" + level.tools + "\r\n");

  auto run = Run({"compile", "--report"});
  EXPECT_EQ(run.exit, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("==> Report\nLevel arena\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Fullest: coordinates 1552 of 4096, no earlier compile"),
            std::string::npos);
  run = Run({"compile", "--report"});
  EXPECT_NE(run.out.find("Fullest: coordinates 1552 of 4096, no change since the last compile"),
            std::string::npos)
      << run.out;
  // report reads the figures and keeps none of its own.
  EXPECT_NE(Run({"report", level.map.substr(0, level.map.size() - 4) + ".bsp"})
                .out.find("AllocBlock         4        64   6.2%       0     0   game\n"),
            std::string::npos);
  const std::string history = dir.Read("vc/arena/arena.figures");
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 3);  // the heading and two compiles
}
#endif

}  // namespace
