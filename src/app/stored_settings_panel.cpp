#include "app/stored_settings_panel.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSignalBlocker>

#include "app/qt_text.h"

StoredSettingsPanel::StoredSettingsPanel(const Widgets& widgets, varnel::LevelDocument& document,
                                         const ActionGuard& guard)
    : QObject(widgets.list), widgets_(widgets), document_(document), guard_(guard) {
  widgets_.list->setSortingEnabled(false);
  connect(widgets_.store, &QAbstractButton::clicked, this,
          [this] { guard_([this] { document_.StorePreset(); }); });
  connect(widgets_.load, &QAbstractButton::clicked, this, [this] {
    guard_([this] {
      if (const std::optional<std::string> name = Selected()) document_.LoadPreset(*name);
    });
  });
  connect(widgets_.remove, &QAbstractButton::clicked, this, [this] {
    guard_([this] {
      if (const std::optional<std::string> name = Selected()) document_.DeletePreset(*name);
    });
  });
  connect(&document_, &varnel::LevelDocument::presetsChanged, this,
          &StoredSettingsPanel::ShowNames);
  ShowNames();
}

std::optional<std::string> StoredSettingsPanel::Selected() const {
  const QList<QListWidgetItem*> selected = widgets_.list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return FromQ(selected.front()->text());
}

void StoredSettingsPanel::ShowNames() {
  QSignalBlocker block(widgets_.list);
  widgets_.list->clear();
  for (const std::string& name : document_.preset_names()) widgets_.list->addItem(ToQ(name));
  if (widgets_.list->count() > 0) widgets_.list->setCurrentRow(0);
}
