#include "app/button_icon.h"

#include <QIconEngine>
#include <QPainter>

namespace {
// Reads its picture when it is first drawn: every button with a picture sits on
// a tab that is hidden at start, so none is read before the window is up.
class ResourceIconEngine : public QIconEngine {
 public:
  explicit ResourceIconEngine(QString path) : path_(std::move(path)) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new ResourceIconEngine(path_); }

 private:
  const QIcon& icon() {
    if (icon_.isNull()) icon_ = QIcon(path_);
    return icon_;
  }
  QString path_;
  QIcon icon_;
};
}  // namespace

QIcon ButtonIcon(const char* name) {
  return QIcon(new ResourceIconEngine(QStringLiteral(":/buttonicons/") + QString::fromLatin1(name) +
                                      QStringLiteral(".png")));
}
