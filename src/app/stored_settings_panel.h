// The stored settings of the "Files" page: the stage options kept under a
// name in VARNEL's files folder, stored, loaded and deleted.
#pragma once

#include <QObject>
#include <optional>
#include <string>

#include "app/action_guard.h"
#include "app/level_document.h"

class QAbstractButton;
class QListWidget;

class StoredSettingsPanel : public QObject {
  Q_OBJECT
 public:
  struct Widgets {
    QListWidget* list;
    QAbstractButton* store;
    QAbstractButton* load;
    QAbstractButton* remove;
  };
  StoredSettingsPanel(const Widgets& widgets, varnel::LevelDocument& document,
                      const ActionGuard& guard);

 private:
  std::optional<std::string> Selected() const;
  // The list anew, its first name selected.
  void ShowNames();

  Widgets widgets_;
  varnel::LevelDocument& document_;
  const ActionGuard& guard_;
};
