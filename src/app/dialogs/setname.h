// The "Stored Settings Name" dialog: asks for the name under which the stage
// options are stored. Created for one use, shown modally and destroyed.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class PresetNameDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PresetNameDialog(QWidget* owner);

  QLineEdit* nameEdit() const { return name_; }
  // The name typed.
  QString Name() const;

 private:
  QLabel* prompt_;
  QLabel* note_;
  QLineEdit* name_;
  QPushButton* ok_;
  QPushButton* cancel_;
};
