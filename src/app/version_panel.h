// The version panel of the "Files" page: the level's versions listed, taken,
// rolled back, deleted, cleared and opened in the editor. Its switches and the
// minutes are fields of the page; the panel enables its widgets as "Version
// Control ON" was last applied.
#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "app/action_guard.h"
#include "app/level_document.h"

class QAbstractButton;
class QListWidget;
class QWidget;

class VersionPanel : public QObject {
  Q_OBJECT
 public:
  struct Widgets {
    QListWidget* list;
    QAbstractButton* take;
    QAbstractButton* restore;
    QAbstractButton* remove;
    QAbstractButton* refresh;
    QAbstractButton* clear;
    // Enabled and disabled with the panel, beside the ones above.
    std::vector<QWidget*> others;
  };
  VersionPanel(const Widgets& widgets, varnel::LevelDocument& document, const ActionGuard& guard);

 private:
  // The number of the version selected in the list, or nothing.
  std::optional<int> Selected() const;
  void ShowVersions();
  void Enable(bool on);

  Widgets widgets_;
  varnel::LevelDocument& document_;
  const ActionGuard& guard_;
};
