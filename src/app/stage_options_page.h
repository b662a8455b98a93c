// A page of stage options: one group per stage, built from the catalogue's rows
// (a switch is a check box, a value an edit with its label, the ambient colour
// three edits in a line, the lights file an edit with a browse button, the WAD
// include switch a group with the WAD list). Each widget writes its row's value
// to the document and shows the document's value when it changes.
#pragma once

#include <QObject>
#include <QRect>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/action_guard.h"
#include "app/level_document.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;

struct StageGroup {
  varnel::Stage stage;
  const char* name;  // the group box's object name
  const char* caption;
  QRect place;
};

class StageOptionsPage : public QObject {
  Q_OBJECT
 public:
  StageOptionsPage(QWidget* page, std::span<const StageGroup> groups,
                   varnel::LevelDocument& document, const ActionGuard& guard);
  // The page made wider by dx and higher by dy than its first size: the
  // groups share the width and take the height.
  void Fit(int dx, int dy);

 private:
  void BuildGroup(QWidget* page, const StageGroup& group);
  // The label captioning a row's edit.
  QLabel* Label(QWidget* box, const varnel::OptionRow& row, std::string_view name, bool blue);
  void BuildWadGroup(QWidget* box, const varnel::OptionRow& row);
  void BindSwitch(const varnel::OptionRow& row, QAbstractButton* box);
  void BindEdit(const varnel::OptionRow& row, QLineEdit* edit);
  void ShowOption(std::size_t index);
  void ShowWads();

  varnel::LevelDocument& document_;
  const ActionGuard& guard_;
  // The widget of each catalogue row on this page, by the row's place.
  std::vector<QAbstractButton*> switches_;
  std::vector<QLineEdit*> edits_;
  std::vector<QLabel*> labels_;
  QListWidget* wads_ = nullptr;
  std::vector<std::pair<QWidget*, QRect>> groups_;
};
