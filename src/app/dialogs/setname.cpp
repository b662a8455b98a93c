#include "app/dialogs/setname.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "app/dialogs/dialog_frame.h"

namespace {
template <class W>
W* Place(W* widget, const char* name, int x, int y, int w = 0, int h = 0) {
  widget->setObjectName(QString::fromLatin1(name));
  if (w > 0) {
    widget->setGeometry(x, y, w, h);
  } else {
    widget->adjustSize();
    widget->move(x, y);
  }
  return widget;
}
}  // namespace

PresetNameDialog::PresetNameDialog(QWidget* owner) : QDialog(owner) {
  SetUpDialogFrame(this, "formSetName", QStringLiteral("Stored Settings Name"), 313, 132);

  prompt_ = Place(new QLabel(QStringLiteral("Enter a name for the stored settings file."), this),
                  "Label1", 6, 12);
  note_ =
      Place(new QLabel(QStringLiteral("It is not necessary to enter the .STG extension"), this),
            "Label2", 6, 36);
  name_ = Place(new QLineEdit(this), "edName", 6, 60, 301, 21);
  name_->setMaxLength(std::numeric_limits<int>::max());  // no limit to cut a name
  ok_ = Place(new QPushButton(QStringLiteral("OK"), this), "BitBtn1", 152, 100, 75, 25);
  cancel_ = Place(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2", 232, 100, 75, 25);

  // Enter presses OK; Esc, Cancel and the close box all reject.
  ok_->setDefault(true);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(name_, ok_);
  setTabOrder(ok_, cancel_);
  name_->setFocus();
}

QString PresetNameDialog::Name() const {
  return name_->text();
}
