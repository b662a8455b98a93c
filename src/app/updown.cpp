#include "app/updown.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

UpDown::UpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), edit_(associate), min_(minimum), max_(maximum), last_(minimum) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (auto [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
    auto* b = new QToolButton(this);
    b->setArrowType(arrow);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, d = delta] { step(d); });
  }
}

int UpDown::position() const {
  bool ok = false;
  int value = edit_->text().trimmed().toInt(&ok);
  if (ok) last_ = std::clamp(value, min_, max_);
  return last_;
}

void UpDown::setPosition(int value) {
  last_ = std::clamp(value, min_, max_);
  edit_->setText(QString::number(last_));
}

void UpDown::step(int delta) {
  int next = std::clamp(position() + delta, min_, max_);
  if (next != position() || edit_->text() != QString::number(next)) setPosition(next);
}
