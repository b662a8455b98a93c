// The compile console's Report panel: one row per limit of the compiled level,
// the fullest first, with a bar of how full it is, the figure, the limit and the
// change since the last compile and since the best one; a warning colour from
// the warning share on (the Warn from box beside the heading), an error colour
// past the limit; the textures the game will miss below.
#pragma once

#include <QWidget>
#include <vector>

#include "map/level_report.h"

class QLabel;
class QSpinBox;
class QTreeWidget;

class ReportPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ReportPanel(QWidget* parent = nullptr);

  // Shows a report; `when` says at which point of the run it was made.
  void Show(const varnel::map::LevelReport& report, const QString& when);
  // Shows why there is no report.
  void ShowProblem(const QString& problem);

  // The rows as shown: "AllocBlock|4|64|6.2%|new|new", fullest first.
  QStringList Rows() const;
  QString heading() const;

  // The Warn from box: rows from this share of their limit on are marked.
  static constexpr int kLeastWarnPercent = 50;
  int warn_percent() const;
  // Sets the box and marks the rows shown again; a share below the box's least
  // (from the command line) widens the box to it.
  void SetWarnPercent(int percent);

 signals:
  // The user changed the box; the rows shown are marked again already.
  void warnPercentChanged(int percent);

 private:
  // Gives each row shown its colours at the box's share.
  void MarkRows();

  QLabel* heading_;
  QSpinBox* warn_;
  QTreeWidget* rows_;
  QLabel* textures_;
  std::vector<varnel::map::ReportRow> shown_;  // the rows of the report shown
};
