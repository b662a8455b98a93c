// The "Stored Settings Name" dialog: asks for the name under which the stage
// options are stored. Created for one use, shown modally and destroyed.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TformSetName : public QDialog {
  Q_OBJECT
 public:
  explicit TformSetName(QWidget* owner);

  QLineEdit* edName() const { return edName_; }
  // The text of edName.
  QString Name() const;

 private:
  QLabel* Label1_;
  QLabel* Label2_;
  QLineEdit* edName_;
  QPushButton* BitBtn1_;
  QPushButton* BitBtn2_;
};
