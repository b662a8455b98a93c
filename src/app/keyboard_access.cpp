/*
 * Fits a page's controls for keyboard and screen reader by reading what the built widgets already
 * carry: tooltips, captions and label buddies. Those must therefore be set, and the controls
 * placed in their window, before ReachByKeyboard or MarkMnemonics runs. Both find a field's label
 * through the same buddy lookup. Names are read with mnemonic marks removed, so the two can run in
 * either order.
 */
#include "app/keyboard_access.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

#include "app/updown.h"
#include "app/widget_style.h"

// Plain text returns untouched, because parsing it as HTML would fold its line breaks into spaces.
QString PlainHint(const QString& hint) {
  if (!Qt::mightBeRichText(hint)) return hint;
  return QTextDocumentFragment::fromHtml(hint).toPlainText().trimmed();
}

void SetHint(QWidget* control, const QString& hint) {
  control->setToolTip(hint);
  control->setAccessibleDescription(hint);
}

QString WithoutMnemonic(const QString& caption) {
  QString text;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Skipping the mark and taking the next character unseen turns "&&" into "&"; a lone "&" at
    // the end stays.
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

namespace {

// The controls a user works with; labels, groups and frames are none.
bool IsControl(QWidget* w) {
  if (qobject_cast<UpDown*>(w->parentWidget())) return false;  // the arrows: the field steps
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w);
}

// Searches the whole window, since a label need not share the control's parent; null when no label
// has it as buddy.
QLabel* LabelOf(QWidget* control) {
  QWidget* top = control->window();
  for (QLabel* label : top->findChildren<QLabel*>())
    if (label->buddy() == control) return label;
  return nullptr;
}

// "C L O S E" is read as "CLOSE"; " ADD" as "ADD".
QString ReadCaption(const QString& caption) {
  QString text = WithoutMnemonic(caption).simplified();
  const QStringList parts = text.split(QLatin1Char(' '));
  // Needs at least three single-character parts, so "A B" keeps its space.
  bool spaced = parts.size() > 2;
  for (const QString& part : parts) spaced = spaced && part.size() == 1;
  if (spaced) text = parts.join(QString());
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text;
}

// False for captions such as "..." or "+", which would say nothing when read aloud; the hint then
// serves as the name.
bool HasWord(const QString& text) {
  for (QChar c : text)
    if (c.isLetterOrNumber()) return true;
  return false;
}

}  // namespace

void ReachByKeyboard(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!IsControl(w)) continue;
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (button && w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::TabFocus);
    // WheelFocus already includes StrongFocus, so it is left alone rather than narrowed.
    if (!button && w->focusPolicy() != Qt::StrongFocus && w->focusPolicy() != Qt::WheelFocus)
      w->setFocusPolicy(Qt::StrongFocus);
    const QString hint = PlainHint(w->toolTip());
    if (w->accessibleName().isEmpty()) {
      QString name;
      if (QLabel* label = LabelOf(w)) name = ReadCaption(label->text());
      if (name.isEmpty() && button && HasWord(button->text())) name = ReadCaption(button->text());
      if (name.isEmpty()) name = hint;
      w->setAccessibleName(name);
    }
    if (w->accessibleDescription().isEmpty() && !hint.isEmpty()) w->setAccessibleDescription(hint);
  }
}

namespace {

// Where a control's mnemonic goes: its own caption, or its label's.
QWidget* CaptionOf(QWidget* control) {
  if (qobject_cast<QAbstractButton*>(control)) return control;
  return LabelOf(control);
}

// The cast relies on CaptionOf returning only a button or a label; callers rule out null first.
QString Caption(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return static_cast<QLabel*>(w)->text();
}

void SetCaption(QWidget* w, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(text);
  else
    static_cast<QLabel*>(w)->setText(text);
}

// The place of the letter to underline, -1 for none free.
qsizetype FreeLetter(const QString& caption, const QString& used) {
  // `used` must be in upper case, as the letter is raised before the lookup.
  const auto free = [&](qsizetype i) {
    const QChar c = caption[i];
    return c.isLetterOrNumber() && c.unicode() < 128 && !used.contains(c.toUpper());
  };
  // With "S" used, "Save As" gives 5, the "A"; with "SA" used, no word start is free and the
  // second pass gives 2, the "v".
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const bool word_start = i == 0 || !caption[i - 1].isLetterOrNumber();
    if (word_start && free(i)) return i;
  }
  for (qsizetype i = 0; i < caption.size(); ++i)
    if (free(i)) return i;
  return -1;
}

}  // namespace

QString MarkMnemonics(std::span<QWidget* const> controls, QString taken) {
  QString used = taken.toUpper();
  for (QWidget* control : controls) {
    QWidget* captioned = CaptionOf(control);
    if (!captioned) continue;
    const QString caption = Caption(captioned);
    // Its letter is not added to `used`, so it stays reserved only if the caller passes it in
    // `taken`.
    if (caption.contains(QLatin1Char('&'))) continue;  // marked already, or a literal &
    const qsizetype at = FreeLetter(caption, used);
    if (at < 0) continue;
    // With "f" taken, "Files" becomes "F&iles" and `used` grows to "FI".
    used += caption[at].toUpper();
    SetCaption(captioned, caption.left(at) + QLatin1Char('&') + caption.mid(at));
  }
  return used;
}

void ChainTabOrder(std::span<QWidget* const> order) {
  // Adding to i, not subtracting from the unsigned size, keeps an empty span from wrapping around.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}
