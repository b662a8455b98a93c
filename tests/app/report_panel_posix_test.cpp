// The compile console's Report panel: shown once BSP has written the level and
// again at the end of a clean run, the fullest rows first with their change
// since the last compile, and the status line naming the fullest limit; rows
// marked from the share in the panel's Warn from box, kept in console.ini.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <cstring>
#include <optional>

#include "app/console/report_panel.h"
#include "console_run.h"
#include "map/bsp_file.h"
#include "support/test_data.h"

namespace {

using varnel::testing::ConsoleRun;
using varnel::testing::TestData;
using varnel::testing::TestDataPath;

// rooms3.bsp with its world model reaching `extent` units from the centre and
// holding `leaves` visible leaves: the figures of the coordinates (of 4096) and
// worldleaves (of 8192) rows.
std::string Rooms3(float extent, std::int32_t leaves) {
  std::string bsp = TestData("rooms3.bsp");
  std::int32_t models = 0;
  std::memcpy(&models, bsp.data() + 4 + 8 * int(varnel::map::Lump::kModels), 4);
  std::memcpy(bsp.data() + models + 12, &extent, 4);  // the world's largest x
  std::memcpy(bsp.data() + models + 52, &leaves, 4);
  return bsp;
}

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
  QSpinBox* warn() { return run.console->findChild<QSpinBox*>(QStringLiteral("spinReportWarn")); }
  // How the panel draws a row: the colour of its name and of its bar.
  std::pair<QRgb, QRgb> Marks(int row) {
    auto* list = run.console->findChild<QTreeWidget*>(QStringLiteral("listReport"));
    QTreeWidgetItem* item = list->topLevelItem(row);
    const QVariant name = item->data(0, Qt::ForegroundRole);
    const QImage bar = list->itemWidget(item, 1)->grab().toImage();
    return {name.isValid() ? name.value<QBrush>().color().rgb()
                           : list->palette().color(QPalette::Text).rgb(),
            bar.pixel(3, bar.height() / 2)};  // the bar's start, left of its figure
  }
  // The colour of the status line's words on the fullest limit.
  QRgb StatusMark() {
    auto* status = run.console->findChild<QLabel*>(QStringLiteral("lblReportStatus"));
    status->ensurePolished();
    return status->palette().color(QPalette::WindowText).rgb();
  }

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

TEST_F(ConsoleReport, RowsAreMarkedFromTheShareInTheBoxWhichIsKept) {
  // BSP leaves a level past the game's leaves and near the edge of the world;
  // RAD one near the edge only.
  run.Tool("qbsp2.exe", "cp '" + run.dir.Write("past.bsp", Rooms3(3500, 9000)) + "' \"$1.bsp\"\n");
  run.Tool("qrad.exe", "while [ ! -e rad ]; do sleep 0.02; done\ncp '" +
                           run.dir.Write("near.bsp", Rooms3(3500, 57)) + "' \"$1.bsp\"\n");
  run.Start("qbsp2.exe rooms\r\nqrad.exe rooms\r\n");
  run.console->SetReport(run.dir / "files", std::nullopt);
  EXPECT_EQ(warn()->value(), 80);
  const QRgb plain = StatusMark();
  ASSERT_TRUE(run.Until([&] { return panel()->isVisible(); }));
  QStringList rows = panel()->Rows();
  ASSERT_GE(rows.size(), 3);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("worldleaves|9000|8192|109.9%")))
      << rows[0].toStdString();
  EXPECT_TRUE(rows[1].startsWith(QStringLiteral("coordinates|3500|4096|85.4%")))
      << rows[1].toStdString();
  EXPECT_TRUE(rows[2].startsWith(QStringLiteral("AllocBlock|4|64|6.2%"))) << rows[2].toStdString();
  EXPECT_EQ(run.console->report_status(),
            QStringLiteral("worldleaves 9000 of 8192, no earlier compile"));

  // Past the limit, from the share on and under it: three marks, in the names
  // and the bars.
  const auto passed = Marks(0), warning = Marks(1), fine = Marks(2);
  for (const auto& [a, b] : {std::pair{passed, warning}, {warning, fine}, {passed, fine}}) {
    EXPECT_NE(a.first, b.first);
    EXPECT_NE(a.second, b.second);
  }
  const QRgb passed_status = StatusMark();
  EXPECT_NE(passed_status, plain);

  // A share above the row's marks it as under it at once; the status line's
  // limit is past its own.
  warn()->setValue(90);
  EXPECT_EQ(Marks(1), fine);
  EXPECT_EQ(Marks(0), passed);
  EXPECT_EQ(StatusMark(), passed_status);

  // The end's level at 90%, then at 85%: the status line follows the share.
  run.Release("rad");
  ASSERT_TRUE(run.Finished());
  ASSERT_TRUE(
      run.Until([&] { return panel()->heading().contains(QStringLiteral("after the run")); }));
  EXPECT_EQ(run.console->report_status(),
            QStringLiteral("coordinates 3500 of 4096, no earlier compile"));
  EXPECT_EQ(Marks(0), fine);
  EXPECT_EQ(StatusMark(), plain);
  warn()->setValue(85);
  EXPECT_EQ(Marks(0), warning);
  const QRgb warning_status = StatusMark();
  EXPECT_NE(warning_status, plain);
  EXPECT_NE(warning_status, passed_status);

  // The next console takes the share from console.ini unless its command line
  // gives one (below the box's least too); a share kept that the box cannot
  // show is taken for damage.
  const struct {
    const char* kept;  // nullptr: as the box left it
    std::optional<int> given;
    int shown;
  } kCases[] = {
      {nullptr, std::nullopt, 85},  {nullptr, 95, 95},        {nullptr, 30, 30},
      {"eighty", std::nullopt, 80}, {"49", std::nullopt, 80}, {"101", std::nullopt, 80},
      {"", std::nullopt, 80},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kept ? c.kept : "as left");
    if (c.kept) run.dir.Write("files/console.ini", std::string("[console]\nwarn=") + c.kept + "\n");
    run.Open("qbsp2.exe rooms\r\n").SetReport(run.dir / "files", c.given);
    EXPECT_EQ(warn()->value(), c.shown);
  }
}

}  // namespace
