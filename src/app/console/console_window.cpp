#include "console/console_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "compile/batch_runner.h"
#include "platform/platform.h"

// The runner's events, raised on the worker thread, handed to the window on the
// user-interface thread.
class ConsoleWindow::Events : public varnel::BatchEvents {
 public:
  explicit Events(ConsoleWindow* window) : window_(window) {}

  void LineStarted(int, const varnel::BatchLine&) override {}
  void Output(std::string_view chunk) override {
    const QByteArray bytes(chunk.data(), qsizetype(chunk.size()));
    QMetaObject::invokeMethod(
        window_, [window = window_, bytes] { window->ShowOutput(bytes); }, Qt::QueuedConnection);
  }
  void LineFinished(const varnel::LineResult&) override {}
  void BatchFinished(const varnel::BatchResult& result) override {
    const QString status =
        result.stopped ? QStringLiteral("Stopped")
                       : QStringLiteral("Finished with exit status %1").arg(result.exit_code);
    QMetaObject::invokeMethod(
        window_,
        [window = window_, status] {
          window->EndWorker();
          window->Finish(status);
        },
        Qt::QueuedConnection);
  }

  varnel::BatchRunner runner{*this};

 private:
  ConsoleWindow* window_;
};

ConsoleWindow::ConsoleWindow(const std::string& batch_path, QWidget* parent)
    : QWidget(parent), batch_path_(batch_path) {
  setObjectName(QStringLiteral("formConsole"));
  setWindowTitle(QString::fromLocal8Bit(batch_path));
  resize(760, 440);

  output_ = new QPlainTextEdit(this);
  output_->setObjectName(QStringLiteral("memoOutput"));
  output_->setReadOnly(true);
  output_->setLineWrapMode(QPlainTextEdit::NoWrap);
  output_->setMaximumBlockCount(100000);  // a long verbose run must not grow without end
  output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QPalette colours = output_->palette();
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::Text, QColor(0xc0, 0xc0, 0xc0));
  output_->setPalette(colours);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblStatus"));
  stop_ = new QPushButton(QStringLiteral("Stop"), this);
  stop_->setObjectName(QStringLiteral("btnStop"));
  stop_->setEnabled(false);
  auto* close_button = new QPushButton(QStringLiteral("Close"), this);
  close_button->setObjectName(QStringLiteral("btnClose"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_, 1);
  buttons->addWidget(stop_);
  buttons->addWidget(close_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(output_, 1);
  layout->addLayout(buttons);

  connect(stop_, &QPushButton::clicked, this, &ConsoleWindow::Stop);
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);

  events_ = std::make_unique<Events>(this);
}

ConsoleWindow::~ConsoleWindow() {
  if (worker_.joinable()) {
    events_->runner.Stop();
    worker_.join();
  }
}

void ConsoleWindow::Start() {
  if (running_) return;
  std::string batch;
  try {
    if (!platform::FileExists(batch_path_))
      throw platform::FileError("Cannot open file " + batch_path_);
    batch = platform::ReadFileBytes(batch_path_);
  } catch (const std::exception& e) {
    Finish(QString::fromLocal8Bit(e.what()));
    return;
  }
  status_->setText(QStringLiteral("Running"));
  stop_->setEnabled(true);
  running_ = true;
  stopping_ = false;
  worker_ = std::thread([this, batch = std::move(batch), folder = platform::GetCurrentDir()] {
    events_->runner.Run(batch, {folder, {}});
  });
}

void ConsoleWindow::EndWorker() {
  if (worker_.joinable()) worker_.join();
  running_ = false;
}

QString ConsoleWindow::output() const {
  return output_->toPlainText();
}

QString ConsoleWindow::status() const {
  return status_->text();
}

void ConsoleWindow::Stop() {
  if (!running_ || stopping_) return;
  stopping_ = true;
  stop_->setEnabled(false);
  status_->setText(QStringLiteral("Stopping"));
  events_->runner.Stop();
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    Stop();
    EndWorker();
  }
  event->accept();
}

void ConsoleWindow::ShowOutput(const QByteArray& bytes) {
  QString text = decoder_(bytes);
  // Progress counters that return the carriage would overwrite nothing here.
  text.remove(QLatin1Char('\r'));
  if (!text.isEmpty()) Append(text);
}

void ConsoleWindow::Append(const QString& text) {
  QScrollBar* bar = output_->verticalScrollBar();
  const bool at_end = bar->value() == bar->maximum();
  QTextCursor cursor(output_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  if (at_end) bar->setValue(bar->maximum());
}

void ConsoleWindow::Finish(const QString& status) {
  const QString shown = output();
  const QString tail =
      shown.isEmpty() || shown.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n");
  Append(tail + status + QLatin1Char('\n'));
  status_->setText(status);
  stop_->setEnabled(false);
  emit finished();
}
