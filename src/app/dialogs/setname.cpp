#include "dialogs/setname.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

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
  setObjectName(QStringLiteral("formSetName"));
  setWindowTitle(QStringLiteral("Stored Settings Name"));
  // A fixed frame with only the system menu and the close box, above other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFixedSize(313, 132);
  QFont f = font();
  f.setPixelSize(11);
  setFont(f);

  Label1_ = Place(new QLabel(QStringLiteral("Enter a name for the stored settings file."), this),
                  "Label1", 6, 12);
  Label2_ =
      Place(new QLabel(QStringLiteral("It is not necessary to enter the .STG extension"), this),
            "Label2", 6, 36);
  edName_ = Place(new QLineEdit(this), "edName", 6, 60, 301, 21);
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

  // Centred on the screen, not on the owner.
  if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

QString TformSetName::Name() const {
  return edName_->text();
}
