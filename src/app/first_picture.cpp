#include "app/first_picture.h"

#include <QEvent>
#include <QTimer>

namespace {

// Lives as the window's child, so that it goes with the window.
class FirstPicture : public QObject {
 public:
  FirstPicture(QWidget* window, std::function<void()> work, std::chrono::milliseconds at_latest)
      : QObject(window), window_(window), work_(std::move(work)) {
    window->installEventFilter(this);
    if (at_latest > std::chrono::milliseconds::zero())
      QTimer::singleShot(at_latest, this, [this] { RunOnce(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint)
      QTimer::singleShot(0, this, [this] { RunOnce(); });
    return QObject::eventFilter(watched, event);
  }

 private:
  void RunOnce() {
    if (!work_) return;
    window_->removeEventFilter(this);
    const auto work = std::move(work_);
    work_ = nullptr;
    work();
  }

  QWidget* window_;
  std::function<void()> work_;
};

}  // namespace

void AfterFirstPicture(QWidget* window, std::function<void()> work,
                       std::chrono::milliseconds at_latest) {
  new FirstPicture(window, std::move(work), at_latest);
}
