#include "console/console_window.h"

#include <signal.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "compile/batch_script.h"
#include "platform/platform.h"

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

  kill_timer_.setSingleShot(true);
  kill_timer_.setInterval(2000);
  connect(&kill_timer_, &QTimer::timeout, this, [this] { SignalGroup(SIGKILL); });

  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardInputFile(QProcess::nullDevice());
  // The shell leads a process group of its own, so Stop reaches the tools too.
  process_.setChildProcessModifier([] { ::setpgid(0, 0); });
  connect(&process_, &QProcess::readyReadStandardOutput, this, &ConsoleWindow::ReadOutput);
  connect(&process_, &QProcess::started, this, [this] { group_ = process_.processId(); });
  connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus how) {
    ReadOutput();
    if (stopping_)
      Finish(QStringLiteral("Stopped"));
    else if (how == QProcess::CrashExit)
      Finish(QStringLiteral("Ended abnormally"));
    else
      Finish(QStringLiteral("Finished with exit status %1").arg(code));
  });
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Finish(QStringLiteral("Could not start /bin/sh"));
  });
}

ConsoleWindow::~ConsoleWindow() {
  if (running()) {
    SignalGroup(SIGKILL);
    process_.waitForFinished(1000);
  }
}

void ConsoleWindow::Start() {
  std::string script;
  try {
    script =
        varnel::BatchToShellScript(platform::ReadFileBytes(batch_path_), platform::GetCurrentDir());
  } catch (const std::exception& e) {
    Finish(QString::fromLocal8Bit(e.what()));
    return;
  }
  script_.setFileTemplate(QDir::tempPath() + QStringLiteral("/varnel-XXXXXX.sh"));
  if (!script_.open() ||
      script_.write(script.data(), qint64(script.size())) != qint64(script.size()) ||
      !script_.flush()) {
    Finish(QStringLiteral("Cannot create file ") + script_.fileName());
    return;
  }
  status_->setText(QStringLiteral("Running"));
  stop_->setEnabled(true);
  process_.start(QStringLiteral("/bin/sh"), {script_.fileName()});
}

QString ConsoleWindow::output() const {
  return output_->toPlainText();
}

QString ConsoleWindow::status() const {
  return status_->text();
}

void ConsoleWindow::Stop() {
  if (!running() || stopping_) return;
  stopping_ = true;
  stop_->setEnabled(false);
  status_->setText(QStringLiteral("Stopping"));
  SignalGroup(SIGTERM);
  kill_timer_.start();
}

void ConsoleWindow::SignalGroup(int signal_number) {
  if (group_ > 0) ::kill(-static_cast<pid_t>(group_), signal_number);
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  if (running()) {
    Stop();
    if (!process_.waitForFinished(2000)) {
      SignalGroup(SIGKILL);
      process_.waitForFinished(1000);
    }
  }
  event->accept();
}

void ConsoleWindow::ReadOutput() {
  QString text = decoder_(process_.readAllStandardOutput());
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
