#include "app/updown.h"

#include <QKeyEvent>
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
    // The field's Up and Down keys step it too: the arrows need no focus.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAccessibleName(delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down"));
    b->setAccessibleDescription(delta > 0 ? QStringLiteral("One more")
                                          : QStringLiteral("One less"));
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, d = delta] { step(d); });
  }
  edit_->installEventFilter(this);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      step(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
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
