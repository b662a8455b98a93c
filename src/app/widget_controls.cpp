#include "app/widget_controls.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <stdexcept>

#include "app/updown.h"

WidgetControls::WidgetControls(QWidget* root) {
  widgets_.insert(root->objectName(), root);
  Index(root);
}

void WidgetControls::Index(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
      widgets_.insert(w->objectName(), w);
  }
}

void WidgetControls::BuildLater(std::function<void()> build) {
  build_later_ = std::move(build);
}

void WidgetControls::Adopt(const std::vector<QWidget*>& pages) {
  build_later_ = nullptr;
  for (QWidget* page : pages) Index(page);
  auto kept = std::move(kept_);
  kept_.clear();
  // Every value that has its widget is handed over before a name that has none
  // (a mistake in the code) is reported.
  std::string unknown;
  for (const auto& [name, k] : kept) {
    if (!widgets_.contains(QString::fromStdString(name))) {
      unknown += (unknown.empty() ? "" : ", ") + name;
      continue;
    }
    if (k.checked) SetChecked(name, *k.checked);
    if (k.text) SetText(name, *k.text);
    if (k.position) SetPosition(name, *k.position);
    if (k.items) SetItems(name, *k.items);
    if (k.index) SetItemIndex(name, *k.index);
    if (k.enabled) SetEnabled(name, *k.enabled);
  }
  if (!unknown.empty()) throw std::logic_error("no control named " + unknown);
}

WidgetControls::Kept* WidgetControls::KeptFor(std::string_view name) const {
  if (!build_later_ ||
      widgets_.contains(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))))
    return nullptr;
  auto it = kept_.find(name);
  if (it == kept_.end()) it = kept_.emplace(std::string(name), Kept{}).first;
  return &it->second;
}

QWidget* WidgetControls::widget(std::string_view name) const {
  const QString key = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  QWidget* w = widgets_.value(key);
  if (!w && build_later_) {
    const auto build = std::move(build_later_);
    build_later_ = nullptr;
    build();
    w = widgets_.value(key);
  }
  if (!w) throw std::logic_error("no control named " + std::string(name));
  return w;
}

bool WidgetControls::Checked(std::string_view name) const {
  if (const Kept* k = KeptFor(name)) return k->checked.value_or(false);
  return as<QAbstractButton>(name)->isChecked();
}

void WidgetControls::SetChecked(std::string_view name, bool value) {
  if (Kept* k = KeptFor(name)) {
    k->checked = value;
    return;
  }
  auto* b = as<QAbstractButton>(name);
  QSignalBlocker block(b);
  b->setChecked(value);
}

std::string WidgetControls::Text(std::string_view name) const {
  if (const Kept* k = KeptFor(name)) return k->text.value_or(std::string());
  return FromQ(as<QLineEdit>(name)->text());
}

void WidgetControls::SetText(std::string_view name, const std::string& text) {
  if (Kept* k = KeptFor(name)) {
    k->text = text;
    return;
  }
  auto* e = as<QLineEdit>(name);
  QSignalBlocker block(e);
  e->setText(ToQ(text));
}

int WidgetControls::Position(std::string_view name) const {
  if (const Kept* k = KeptFor(name)) return k->position.value_or(0);
  return as<UpDown>(name)->position();
}

void WidgetControls::SetPosition(std::string_view name, int value) {
  if (Kept* k = KeptFor(name)) {
    k->position = value;
    return;
  }
  auto* u = as<UpDown>(name);
  QSignalBlocker block(u->associate());
  u->setPosition(value);
}

std::vector<std::string> WidgetControls::Items(std::string_view name) const {
  if (const Kept* k = KeptFor(name)) return k->items.value_or(std::vector<std::string>());
  std::vector<std::string> items;
  QWidget* w = widget(name);
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    for (int i = 0; i < list->count(); ++i) items.push_back(FromQ(list->item(i)->text()));
  } else if (auto* editor = qobject_cast<QPlainTextEdit*>(w)) {
    // Every line of the editor is one item; a line end at the very end of the
    // text adds no empty item, as in a text file. The raw text, between its
    // paragraph separators, keeps every character as it was set or typed (the
    // plain text would turn a no-break space into a space).
    QStringList lines = editor->document()->toRawText().split(QChar::ParagraphSeparator);
    if (lines.back().isEmpty()) lines.removeLast();
    for (const QString& line : lines) items.push_back(FromQ(line));
  } else {
    throw std::logic_error("control " + std::string(name) + " has no items");
  }
  return items;
}

void WidgetControls::SetItems(std::string_view name, const std::vector<std::string>& items) {
  if (Kept* k = KeptFor(name)) {
    k->items = items;
    // A new list has nothing selected.
    k->index.reset();
    return;
  }
  QWidget* w = widget(name);
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    QSignalBlocker block(list);
    list->clear();
    for (const auto& item : items) list->addItem(ToQ(item));
  } else if (auto* editor = qobject_cast<QPlainTextEdit*>(w)) {
    QString text;
    for (const auto& item : items) text += ToQ(item) + QLatin1Char('\n');
    editor->setPlainText(text);
  } else {
    throw std::logic_error("control " + std::string(name) + " has no items");
  }
}

int WidgetControls::ItemIndex(std::string_view name) const {
  if (const Kept* k = KeptFor(name)) return k->index.value_or(-1);
  auto* list = as<QListWidget>(name);
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.front());
}

void WidgetControls::SetItemIndex(std::string_view name, int index) {
  if (Kept* k = KeptFor(name)) {
    const int count = static_cast<int>(k->items ? k->items->size() : 0);
    k->index = index >= 0 && index < count ? index : -1;
    return;
  }
  auto* list = as<QListWidget>(name);
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    list->setCurrentRow(-1);
  } else {
    list->setCurrentRow(index);
  }
}

bool WidgetControls::Enabled(std::string_view name) const {
  if (const Kept* k = KeptFor(name)) return k->enabled.value_or(true);
  return widget(name)->isEnabled();
}

void WidgetControls::SetEnabled(std::string_view name, bool value) {
  if (Kept* k = KeptFor(name)) {
    k->enabled = value;
    return;
  }
  widget(name)->setEnabled(value);
}
