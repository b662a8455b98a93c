#include "app/widget_style.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

QString HintText(const QString& hint) {
  return Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal);
}

QString Latin(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {
QColor NamedColor(const char* name) {
  const QString n = QString::fromLatin1(name);
  if (n == QLatin1String("navy")) return QColor(0, 0, 128);
  return QColor::fromString(n);
}
}  // namespace

void Style(QWidget* w, bool bold, const char* color, int point_size) {
  QFont f = w->font();
  f.setBold(bold);
  if (point_size > 0) f.setPointSize(point_size);
  w->setFont(f);
  if (color && *color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, NamedColor(color));
    p.setColor(QPalette::ButtonText, NamedColor(color));
    p.setColor(QPalette::Text, NamedColor(color));
    w->setPalette(p);
  }
}

QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& hint, bool latching) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
  b->setCheckable(latching);
  b->setAutoRaise(latching);
  return b;
}

QLabel* MakeLabel(QWidget* parent, std::string_view name, std::string_view text, bool blue) {
  auto* label = new QLabel(Latin(text), parent);
  if (!name.empty()) label->setObjectName(Latin(name));
  if (blue) Style(label, false, "blue", 0);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, std::string_view name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Latin(name));
  return edit;
}

QTreeWidget* MakeTable(QWidget* parent, const QString& name, const QStringList& headings,
                       int stretch) {
  auto* table = new QTreeWidget(parent);
  table->setObjectName(name);
  table->setRootIsDecorated(false);
  table->setHeaderLabels(headings);
  table->header()->setStretchLastSection(false);
  table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->header()->setSectionResizeMode(stretch, QHeaderView::Stretch);
  return table;
}
