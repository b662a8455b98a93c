// The up-down spinner bound to an edit: its arrows step the number shown in the
// edit between a minimum and a maximum, without wrapping.
#pragma once

#include <QLineEdit>
#include <QWidget>

class UpDown : public QWidget {
  Q_OBJECT
 public:
  UpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent);
  // The number in the edit, brought into range; the last good one if the edit
  // holds no number.
  int position() const;
  void setPosition(int value);
  int minimum() const { return min_; }
  int maximum() const { return max_; }
  QLineEdit* associate() const { return edit_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void step(int delta);
  QLineEdit* edit_;
  int min_;
  int max_;
  mutable int last_;
};
