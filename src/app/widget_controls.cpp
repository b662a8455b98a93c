#include "widget_controls.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <stdexcept>

#include "updown.h"

QString ToQ(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQ(const QString& text) {
  return text.toLocal8Bit().toStdString();
}

WidgetControls::WidgetControls(QWidget* root) {
  widgets_.insert(root->objectName(), root);
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
      widgets_.insert(w->objectName(), w);
  }
}

QWidget* WidgetControls::widget(std::string_view name) const {
  QWidget* w =
      widgets_.value(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  if (!w) throw std::logic_error("no control named " + std::string(name));
  return w;
}

bool WidgetControls::Checked(std::string_view name) const {
  return as<QAbstractButton>(name)->isChecked();
}

void WidgetControls::SetChecked(std::string_view name, bool value) {
  auto* b = as<QAbstractButton>(name);
  QSignalBlocker block(b);
  b->setChecked(value);
}

std::string WidgetControls::Text(std::string_view name) const {
  return FromQ(as<QLineEdit>(name)->text());
}

void WidgetControls::SetText(std::string_view name, const std::string& text) {
  auto* e = as<QLineEdit>(name);
  QSignalBlocker block(e);
  e->setText(ToQ(text));
}

int WidgetControls::Position(std::string_view name) const {
  return as<UpDown>(name)->position();
}

void WidgetControls::SetPosition(std::string_view name, int value) {
  auto* u = as<UpDown>(name);
  QSignalBlocker block(u->associate());
  u->setPosition(value);
}

std::vector<std::string> WidgetControls::Items(std::string_view name) const {
  std::vector<std::string> items;
  QWidget* w = widget(name);
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    for (int i = 0; i < list->count(); ++i) items.push_back(FromQ(list->item(i)->text()));
  } else if (auto* editor = qobject_cast<QPlainTextEdit*>(w)) {
    // One item per editor line, an empty last line included, so that setting the
    // items back gives the same text.
    const QString text = editor->toPlainText();
    if (!text.isEmpty()) {
      for (const QString& line : text.split(QLatin1Char('\n'))) items.push_back(FromQ(line));
    }
  } else {
    throw std::logic_error("control " + std::string(name) + " has no items");
  }
  return items;
}

void WidgetControls::SetItems(std::string_view name, const std::vector<std::string>& items) {
  QWidget* w = widget(name);
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    QSignalBlocker block(list);
    list->clear();
    for (const auto& item : items) list->addItem(ToQ(item));
  } else if (auto* editor = qobject_cast<QPlainTextEdit*>(w)) {
    QStringList lines;
    for (const auto& item : items) lines << ToQ(item);
    editor->setPlainText(lines.join(QLatin1Char('\n')));
  } else {
    throw std::logic_error("control " + std::string(name) + " has no items");
  }
}

int WidgetControls::ItemIndex(std::string_view name) const {
  auto* list = as<QListWidget>(name);
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.front());
}

void WidgetControls::SetItemIndex(std::string_view name, int index) {
  auto* list = as<QListWidget>(name);
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    list->setCurrentRow(-1);
  } else {
    list->setCurrentRow(index);
  }
}

bool WidgetControls::Enabled(std::string_view name) const {
  return widget(name)->isEnabled();
}

void WidgetControls::SetEnabled(std::string_view name, bool value) {
  widget(name)->setEnabled(value);
}
