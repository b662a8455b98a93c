#include "widget_controls.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <stdexcept>

#include "updown.h"

#ifdef Q_OS_WIN
QString ToQ(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQ(const QString& text) {
  return text.toLocal8Bit().toStdString();
}
#else
// Texts are UTF-8 here, but a file written in an 8-bit code page must come back
// byte for byte: a byte that is no part of a valid UTF-8 sequence is carried as
// the lone surrogate U+DC80..U+DCFF and turned back into that byte.
namespace {
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  if (n == 2 && c < 0xC2) return 0;                          // overlong
  if (n == 3 && c == 0xE0 && byte(i + 1) < 0xA0) return 0;   // overlong
  if (n == 3 && c == 0xED && byte(i + 1) >= 0xA0) return 0;  // surrogates
  if (n == 4 &&
      (c > 0xF4 || (c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90)))
    return 0;
  return n;
}
}  // namespace

QString ToQ(const std::string& text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      result.append(
          QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(text[i]))));
      ++i;
    } else {
      result.append(QString::fromUtf8(text.data() + i, static_cast<qsizetype>(n)));
      i += n;
    }
  }
  return result;
}

std::string FromQ(const QString& text) {
  std::string result;
  qsizetype start = 0;  // the start of the run of ordinary characters
  const auto flush = [&](qsizetype end) {
    result += text.mid(start, end - start).toUtf8().toStdString();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    const bool paired_low = i > 0 && text[i - 1].isHighSurrogate();
    if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF && !paired_low) {
      flush(i);
      result += static_cast<char>(u - kEscapeBase);
      start = i + 1;
    }
  }
  flush(text.size());
  return result;
}
#endif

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
    // Every line of the editor is one item; a line end at the very end of the
    // text adds no empty item, as in a text file.
    QStringList lines = editor->toPlainText().split(QLatin1Char('\n'));
    if (lines.back().isEmpty()) lines.removeLast();
    for (const QString& line : lines) items.push_back(FromQ(line));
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
    QString text;
    for (const auto& item : items) text += ToQ(item) + QLatin1Char('\n');
    editor->setPlainText(text);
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
