// The compile console's Report panel: one row per limit of the compiled level,
// the fullest first, with a bar of how full it is, the figure, the limit and the
// change since the last compile and since the best one; a warning colour from
// the warning share on, an error colour past the limit; the textures the game
// will miss below.
#pragma once

#include <QWidget>

#include "map/level_report.h"

class QLabel;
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

 private:
  QLabel* heading_;
  QTreeWidget* rows_;
  QLabel* textures_;
};
