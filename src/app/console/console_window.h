// The compile console: runs a batch file with /bin/sh in the current folder and
// shows its output live, the exit status at the end, and a Stop button that ends
// the run and every tool it started.
#pragma once

#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class ConsoleWindow : public QWidget {
  Q_OBJECT
 public:
  // The window is titled after the batch file; Start runs it.
  explicit ConsoleWindow(const std::string& batch_path, QWidget* parent = nullptr);
  ~ConsoleWindow() override;

  void Start();
  bool running() const { return process_.state() != QProcess::NotRunning; }
  QString output() const;
  QString status() const;

 public slots:
  // Ends the shell and every process of its group: politely first, then for good.
  void Stop();

 signals:
  void finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Append(const QString& text);
  void ReadOutput();
  void Finish(const QString& status);
  void SignalGroup(int signal_number);

  std::string batch_path_;
  QPlainTextEdit* output_;
  QLabel* status_;
  QPushButton* stop_;
  QProcess process_;
  QTemporaryFile script_;
  QStringDecoder decoder_{QStringDecoder::System};
  QTimer kill_timer_;
  qint64 group_ = 0;
  bool stopping_ = false;
};
