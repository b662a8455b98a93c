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

TformSetName::TformSetName(QWidget* owner) : QDialog(owner) {
  SetUpDialogFrame(this, "formSetName", QStringLiteral("Stored Settings Name"), 313, 132);

  Label1_ = Place(new QLabel(QStringLiteral("Enter a name for the stored settings file."), this),
                  "Label1", 6, 12);
  Label2_ =
      Place(new QLabel(QStringLiteral("It is not necessary to enter the .STG extension"), this),
            "Label2", 6, 36);
  edName_ = Place(new QLineEdit(this), "edName", 6, 60, 301, 21);
  edName_->setMaxLength(std::numeric_limits<int>::max());  // no limit to cut a name
  BitBtn1_ = Place(new QPushButton(QStringLiteral("OK"), this), "BitBtn1", 152, 100, 75, 25);
  BitBtn2_ = Place(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2", 232, 100, 75, 25);

  // Enter presses OK; Esc, Cancel and the close box all reject.
  BitBtn1_->setDefault(true);
  BitBtn2_->setAutoDefault(false);
  connect(BitBtn1_, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2_, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(edName_, BitBtn1_);
  setTabOrder(BitBtn1_, BitBtn2_);
  edName_->setFocus();
}

QString TformSetName::Name() const {
  return edName_->text();
}
