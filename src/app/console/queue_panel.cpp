#include "app/console/queue_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/widget_style.h"

QueuePanel::QueuePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("panelQueue"));
  list_ = MakeTable(this, QStringLiteral("listQueue"),
                    {QStringLiteral("Level"), QStringLiteral("State"), QStringLiteral("Time")}, 1);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("lblQueueNote"));
  note_->setWordWrap(true);
  note_->hide();
  // A few rows' height: the steps and problems below keep their room.
  list_->setMaximumHeight(list_->fontMetrics().height() * 8);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_, 1);
  layout->addWidget(note_);
}

int QueuePanel::Add(const QString& level, int row) {
  auto* item = new QTreeWidgetItem({level, QStringLiteral("waiting"), QString()});
  if (row < 0 || row > list_->topLevelItemCount()) row = list_->topLevelItemCount();
  list_->insertTopLevelItem(row, item);
  item->setForeground(1, palette().color(QPalette::PlaceholderText));
  return list_->indexOfTopLevelItem(item);
}

int QueuePanel::size() const {
  return list_->topLevelItemCount();
}

void QueuePanel::SetRow(int row, const QString& state, const QString& time, const QColor& colour) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (!item) return;
  item->setText(1, state);
  item->setText(2, time);
  item->setForeground(1, colour.isValid() ? colour : palette().color(QPalette::Text));
}

void QueuePanel::SetNote(const QString& text) {
  note_->setText(text);
  note_->setVisible(!text.isEmpty());
}

ProgressRow::ProgressRow(QWidget* parent) : QWidget(parent) {
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("barProgress"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  left_ = new QLabel(this);
  left_->setObjectName(QStringLiteral("lblTimeLeft"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar_, 1);
  layout->addWidget(left_);
}

void ProgressRow::Show(int percent, const QString& left) {
  if (bar_->value() != percent) bar_->setValue(percent);
  if (left_->text() != left) left_->setText(left);
  const QString format = QStringLiteral("%p%");
  if (bar_->format() != format) bar_->setFormat(format);
}

void ProgressRow::Ended(const QString& how) {
  bar_->setFormat(QStringLiteral("%p% – ") + how);
  left_->clear();
}

QString ProgressRow::left() const {
  return left_->text();
}
