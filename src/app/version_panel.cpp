#include "app/version_panel.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QSignalBlocker>

#include "app/qt_text.h"

VersionPanel::VersionPanel(const Widgets& widgets, varnel::LevelDocument& document,
                           const ActionGuard& guard)
    : QObject(widgets.list), widgets_(widgets), document_(document), guard_(guard) {
  using Doc = varnel::LevelDocument;
  const auto on_click = [this](QAbstractButton* button, auto action) {
    connect(button, &QAbstractButton::clicked, this, [this, action] { guard_(action); });
  };
  on_click(widgets_.take, [this] { document_.TakeVersion(); });
  on_click(widgets_.refresh, [this] { document_.RefreshVersionList(); });
  on_click(widgets_.clear, [this] { document_.ClearVersions(); });
  on_click(widgets_.restore, [this] {
    if (const std::optional<int> number = Selected()) document_.RestoreVersion(*number);
  });
  on_click(widgets_.remove, [this] {
    if (const std::optional<int> number = Selected()) document_.DeleteVersion(*number);
  });
  connect(widgets_.list, &QListWidget::itemDoubleClicked, this, [this] {
    guard_([this] {
      if (const std::optional<int> number = Selected()) document_.OpenVersionInEditor(*number);
    });
  });
  connect(&document_, &Doc::versionsChanged, this, &VersionPanel::ShowVersions);
  connect(&document_, &Doc::versionControlsEnabledChanged, this, &VersionPanel::Enable);
  ShowVersions();
  Enable(document_.version_controls_enabled());
}

std::optional<int> VersionPanel::Selected() const {
  const QList<QListWidgetItem*> selected = widgets_.list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  const int row = widgets_.list->row(selected.front());
  const std::vector<int>& numbers = document_.versions().Numbers();
  if (row < 0 || row >= static_cast<int>(numbers.size())) return std::nullopt;
  return numbers[static_cast<std::size_t>(row)];
}

namespace {
// When a version was taken, beside its name: "castle002  18 Dec 14:05", with
// the year when it is not this year's.
QString Entry(const QString& name, const QString& map_file) {
  const QDateTime taken = QFileInfo(map_file).lastModified();
  if (!taken.isValid()) return name;
  const QLocale c = QLocale::c();
  const QString when = taken.date().year() == QDate::currentDate().year()
                           ? c.toString(taken, QStringLiteral("d MMM HH:mm"))
                           : c.toString(taken, QStringLiteral("d MMM yyyy"));
  return name + QStringLiteral("  ") + when;
}
}  // namespace

// A new list has nothing selected.
void VersionPanel::ShowVersions() {
  QSignalBlocker block(widgets_.list);
  widgets_.list->clear();
  const varnel::LevelVersions& versions = document_.versions();
  for (int n : versions.Numbers())
    widgets_.list->addItem(Entry(ToQ(versions.Name(n)), ToQ(document_.VersionMapFile(n))));
}

void VersionPanel::Enable(bool on) {
  for (QWidget* w :
       {static_cast<QWidget*>(widgets_.list), static_cast<QWidget*>(widgets_.take),
        static_cast<QWidget*>(widgets_.restore), static_cast<QWidget*>(widgets_.remove),
        static_cast<QWidget*>(widgets_.refresh), static_cast<QWidget*>(widgets_.clear)})
    w->setEnabled(on);
  for (QWidget* w : widgets_.others) w->setEnabled(on);
}
