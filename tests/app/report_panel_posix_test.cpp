// The compile console's Report panel: shown once BSP has written the level and
// again at the end of a clean run, the fullest rows first with their change
// since the last compile, and the status line naming the fullest limit.
#include <gtest/gtest.h>

#include "app/console/report_panel.h"
#include "console_run.h"
#include "support/test_data.h"

namespace {

using varnel::testing::ConsoleRun;
using varnel::testing::TestDataPath;

class ConsoleReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // BSP writes one level and RAD another, once "rad" is there to go on.
    run.Tool("qbsp2.exe", "cp '" + TestDataPath("rooms3.bsp") + "' \"$1.bsp\"\n");
    run.Tool("qrad.exe", "while [ ! -e rad ]; do sleep 0.02; done\ncp '" +
                             TestDataPath("rooms2-sky.bsp") + "' \"$1.bsp\"\n");
    run.dir.Write("varnel.wad", varnel::testing::TestData("varnel.wad"));
  }
  ConsoleWindow& Start() {
    ConsoleWindow& console = run.Start("qbsp2.exe rooms\r\nqrad.exe rooms\r\n");
    console.SetReport(run.dir / "files", 80);
    return console;
  }
  ReportPanel* panel() { return run.console->report_panel(); }

  ConsoleRun run;
};

TEST_F(ConsoleReport, AfterBspAndAtTheEndWithTheChangeSinceTheLastCompile) {
  Start();
  ASSERT_TRUE(run.Until([&] { return panel()->isVisible(); }));
  EXPECT_TRUE(panel()->heading().contains(QStringLiteral("after BSP")));
  QStringList rows = panel()->Rows();
  ASSERT_EQ(rows.size(), 21);
  EXPECT_EQ(rows[0], QStringLiteral("coordinates|1552|4096|37.9%|new|new"));
  EXPECT_EQ(rows[1], QStringLiteral("AllocBlock|4|64|6.2%|new|new"));
  EXPECT_EQ(run.console->report_status(),
            QStringLiteral("coordinates 1552 of 4096, no earlier compile"));

  run.Release("rad");
  ASSERT_TRUE(run.Finished());
  // The end's report follows the run's end on the window's thread.
  ASSERT_TRUE(
      run.Until([&] { return panel()->heading().contains(QStringLiteral("after the run")); }));
  EXPECT_TRUE(panel()->Rows().contains(QStringLiteral("faces|419|65535|0.6%|new|new")))
      << panel()->Rows().join(QStringLiteral("\n")).toStdString();
  // The sky's WAD is not in the tools folder: its texture is missing.
  EXPECT_TRUE(run.console->findChild<QLabel*>(QStringLiteral("lblReportTextures"))
                  ->text()
                  .contains(QStringLiteral("Missing textures</b></span> (in neither the level nor "
                                           "its WADs): sky")));

  // The next compile compares with this one's figures.
  Start();
  run.Release("rad");
  ASSERT_TRUE(run.Finished());
  ASSERT_TRUE(run.Until(
      [&] { return panel()->Rows().contains(QStringLiteral("faces|419|65535|0.6%|0|0")); }));
  EXPECT_EQ(run.console->report_status(),
            QStringLiteral("coordinates 1040 of 4096, no change since the last compile"));
}

TEST_F(ConsoleReport, ALevelThatCannotBeReadIsToldInThePanel) {
  run.Tool("qbsp2.exe", "echo damaged > \"$1.bsp\"\n");
  Start();
  ASSERT_TRUE(run.Until([&] { return panel()->isVisible(); }));
  EXPECT_EQ(panel()->heading(),
            QStringLiteral("<b>No report</b>: rooms.bsp: the file is cut short: 8 bytes, less than "
                           "the 124-byte header of a level"));
  EXPECT_TRUE(panel()->Rows().isEmpty());
  run.Release("rad");
  ASSERT_TRUE(run.Finished());
}

}  // namespace
